; Procedures: default parameters, Static, recursion, globals and a forward declaration.
TVL_Converter_SetProfile "example"

Declare.i Twice(x.i)

Global calls.i = 0

Procedure.i Factorial(n.i)
  calls + 1
  If n <= 1
    ProcedureReturn 1
  EndIf
  ProcedureReturn n * Factorial(n - 1)
EndProcedure

Procedure.i Fibonacci(n.i)
  If n < 2
    ProcedureReturn n
  EndIf
  ProcedureReturn Fibonacci(n - 1) + Fibonacci(n - 2)
EndProcedure

Procedure.s Greet(who.s, greeting.s = "Hello", mark.s = "!")
  ProcedureReturn greeting + ", " + who + mark
EndProcedure

Procedure.i Area(width.i, height.i = 1)
  ProcedureReturn width * height
EndProcedure

Procedure.s Repeated(text.s, times.i = 3)
  Protected result.s = ""
  Protected i.i
  For i = 1 To times
    result + text
  Next
  ProcedureReturn result
EndProcedure

Procedure.s NextTicket()
  Static number.i = 100
  number + 1
  ProcedureReturn "Ticket " + Str(number)
EndProcedure

Procedure.i Visits()
  Static count.i
  count + 1
  ProcedureReturn count
EndProcedure

Procedure.i Twice(x.i)
  ProcedureReturn x * 2
EndProcedure

Debug "Factorial(5) = " + Str(Factorial(5))
Debug "Factorial was called " + Str(calls) + " times"
Debug "Fibonacci(10) = " + Str(Fibonacci(10))
Debug Greet("Ann")
Debug Greet("Bob", "Good morning")
Debug Greet(UCase("eve"), "Hi", "?")
Debug Area(6) + Area(2, 5)
Debug Repeated("ab") + "|" + Repeated("xyz", 1)
Debug Twice(21)
Debug NextTicket()
Debug NextTicket()
Debug NextTicket()
Visits()
Visits()
Debug "Visits: " + Str(Visits())
