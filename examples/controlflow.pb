; If, Select, For, While and Repeat: a few small calculations that decide and loop.
TVL_Converter_SetProfile "example"

Define i.i = 0, n.i = 0, total.i = 0
Define a.i = 4, b.i = 7

; Even numbers up to 10
For i = 1 To 10
  If i % 2 = 0
    total + i
  EndIf
Next
Debug "Sum of the even numbers to 10: " + Str(total)

For i = 1 To 3
  If i = 1
    Debug "first"
  ElseIf i = 2
    Debug "second"
  Else
    Debug "third"
  EndIf
Next

If a > 3 And b < 10
  Debug "both conditions hold"
EndIf
If a > 5 Or b > 5
  Debug "one condition holds"
EndIf
If Not (a = b) And a <> 0
  Debug "a and b differ"
EndIf
If a >= 4 And b <= 7 ; both limits are included
  Debug "within the limits"
EndIf
Debug "a = b: " + Str(Bool(a = b)) + ", a < b: " + Str(Bool(a < b)) + ", a is still " + Str(a)

For i = 1 To 4
  Select i
    Case 1
      Debug "one"
    Case 2
      Debug "two"
    Default
      Debug "many: " + Str(i)
  EndSelect
Next

Define age.i = 0
For age = 5 To 65 Step 30
  Select age
    Case 0 To 12
      Debug Str(age) + ": child"
    Case 13 To 19, 20 To 64
      Debug Str(age) + ": grown up"
    Default
      Debug Str(age) + ": senior"
  EndSelect
Next

For i = 5 To 7
  Select i
    Case 6, 7
      Debug "Day " + Str(i) + " is at the weekend"
    Default
      Debug "Day " + Str(i) + " is a working day"
  EndSelect
Next

Define answer.s = "YES"
Select LCase(answer)
  Case "yes"
    Debug "You agreed"
  Case "no"
    Debug "You refused"
EndSelect

For i = 10 To 0 Step -5
  Debug "Countdown " + Str(i)
Next
For i = 0 To 9 Step 3
  Debug "Step " + Str(i)
Next

n = 1
While n < 100
  n = n * 2
Wend
Debug "First power of two from 100: " + Str(n)

n = 0
Repeat
  n + 3
Until n > 10
Debug "Repeat ended at " + Str(n)

n = 0
Repeat
  n + 1
  If n = 5
    Break
  EndIf
ForEver
Debug "Left the endless loop at " + Str(n)

For i = 1 To 9
  If i % 3 <> 0
    Continue
  EndIf
  Debug "Multiple of 3: " + Str(i)
Next

total = 0
i = 0
While i < 10 And total < 20
  i + 1
  total + i
Wend
Debug "Stopped at " + Str(i) + " with " + Str(total)
