; The CGI program of a Tavlen application. Tavlen puts the application's server procedures
; in place of the first placeholder line and the dispatch block on the lower-cased request
; name in place of the second, saves the result as tempcgi.pb and compiles it.
;
; The page calls it with one GET request per procedure call: "?request=" and the
; procedure's name, then one query value per parameter, named like the parameter.
; The answer is the procedure's result as plain text.

Structure TVL_HTTP
  ContentType.s
  HeaderSent.i
EndStructure

Global HTTP.TVL_HTTP
Global Request.s

; Sends Content as the answer, after the header on the first call.
Procedure HTTP_Content(*Answer.TVL_HTTP, Content.s)
  If *Answer\HeaderSent = 0
    WriteCGIHeader(#PB_CGI_HeaderContentType, *Answer\ContentType, #PB_CGI_LastHeader)
    *Answer\HeaderSent = 1
  EndIf
  WriteCGIString(Content, #PB_UTF8)
EndProcedure

; The query value of the parameter Name, "" when the request has none.
Procedure.s GetValue(Name.s)
  ProcedureReturn CGIParameterValue(Name)
EndProcedure

; ### Tavlen ServerCode ###

If InitCGI() = 0 Or ReadCGI() = 0
  End
EndIf

HTTP\ContentType = "text/plain; charset=utf-8"
Request = LCase(CGIParameterValue("request"))

; ### Tavlen RequestSelect ###

End
