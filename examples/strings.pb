; Constants and strings: a product label built from constants and the string functions.
; Saved as UTF-8 with its byte-order mark, as the IDE saves sources.
TVL_Converter_SetProfile "example"

#AppName$ = "Greeter"
#Version = 3
#Separator$ = " / "

Define title.s = #AppName$ + " v" + Str(#Version)
Debug title
Debug Len(title)
Debug UCase(title) + " " + LCase("MiXeD")
Debug Left(title, 5) + "|" + Right(title, 2) + "|" + Mid(title, 2, 4)

Define padded.s = "   spaced out   "
Debug "[" + Trim(padded) + "]"
Debug "[" + LTrim(padded) + "]"
Debug "[" + RTrim(padded) + "]"

Define colours.s = "red,green,blue"
Debug StringField(colours, 2, ",")
Debug CountString(colours, ",")
Debug FindString(colours, "blue")
Debug ReplaceString(colours, ",", #Separator$)

Debug RSet(Str(42), 6, "0")
Debug LSet("ab", 5, ".") + "|"
Debug ReverseString("stressed")
Debug InsertString("Hello World", "big ", 7)
Debug RemoveString("banana", "a")
Debug Space(3) + "x"

Debug Chr(65) + Chr(66) + Str(Asc("a"))
Debug "Code of 'z': " + Str('z') + ", the letter before " + Chr('z' - 1)
Debug Hex(255) + " " + Bin(5)
Debug Val("123") + 1
Debug Val("$1F") + $10
Debug StrD(#PI, 4)
Debug Str(#Version * 2)

Debug "Say " + #DQUOTE$ + "hi" + #DQUOTE$
Debug "C:\temp\notes.txt"
Debug "Tab:" + #TAB$ + "end"

Define greeting.s = "Grüße aus Köln"
Debug UCase(greeting) + " (" + Str(Len(greeting)) + " characters)"
Debug LCase("ÄÖÜ") + " " + Str(Asc("é"))
