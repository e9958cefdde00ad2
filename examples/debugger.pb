; EnableDebugger and DisableDebugger: the Debug lines of a noisy loop are kept out of the output;
; End stops the program.
TVL_Converter_SetProfile "example"

Define i.i = 0, total.i = 0

Debug "Adding up 1 to 100"
DisableDebugger
For i = 1 To 100
  total + i
  Debug "added " + Str(i)
Next
EnableDebugger
Debug "Sum: " + Str(total)

DisableDebugger
Debug "not shown"
EnableDebugger
Debug "Done"
End
Debug "End has stopped the program before this line"
