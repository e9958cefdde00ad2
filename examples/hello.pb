; A small program for the browser: greets, counts and sums with the debugger output.
TVL_Converter_SetProfile "example"

EnableExplicit

Procedure.i Square(n.i)
  ProcedureReturn n * n
EndProcedure

Define name.s = "World"
Define i.i, total.i = 0

Debug "Hello, " + name + "!"

For i = 1 To 5
  total + Square(i)
  Debug "Square of " + Str(i) + " is " + Str(Square(i))
Next

If total = 55
  Debug "The squares from 1 to 5 add up to " + Str(total)
Else
  Debug "Unexpected total: " + Str(total)
EndIf
