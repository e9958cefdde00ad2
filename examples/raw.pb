; A raw JavaScript block: in the browser the page gets a title and a note below the Debug output.
; PureBasic sees only comment lines there.
TVL_Converter_SetProfile "example"

Define visitor.s = "Ann"
Debug "Welcome, " + visitor

TVL_Converter_Begin_Raw
; document.title = "Welcome page";
; var note = document.createElement("p");
; note.id = "note";
; note.appendChild(document.createTextNode("Written by raw JavaScript for " + visitor));
; document.body.appendChild(note);
TVL_Converter_End_Raw

; a comment after the block stays a comment
Debug "The raw block has run"
