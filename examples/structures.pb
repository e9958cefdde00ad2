; Enumeration, Structure and Dim: shapes on a small board.
TVL_Converter_SetProfile "example"

Enumeration
  #Red
  #Green
  #Blue
EndEnumeration

Enumeration Shapes
  #Circle
  #Square
EndEnumeration

Enumeration Shapes
  #Triangle
EndEnumeration

#BoardSize = 2

Structure Point
  x.i
  y.i
EndStructure

Structure Shape
  kind.i
  colour.i
  origin.Point
  size.Point
  label.s
EndStructure

Define i.i = 0, row.i = 0, col.i = 0, total.i = 0

Debug "Colours: " + Str(#Red) + " " + Str(#Green) + " " + Str(#Blue)
Debug "Shapes: " + Str(#Circle) + " " + Str(#Square) + " " + Str(#Triangle)

Define p.Point
p\x = 3
p\y = 4
Debug "Point at " + Str(p\x) + "," + Str(p\y)

Define box.Shape
box\kind = #Square
box\colour = #Blue
box\origin\x = 1
box\origin\y = 2
box\size\x = 10
box\size\y = 5
box\label = "box"
Debug box\label + " from " + Str(box\origin\x) + "," + Str(box\origin\y) + " to " + Str(box\origin\x + box\size\x) + "," + Str(box\origin\y + box\size\y)
If box\kind = #Square And box\colour = #Blue
  Debug "a blue square"
EndIf

Dim squares.i(5)
For i = 0 To 5
  squares(i) = i * i
Next
For i = 0 To 5
  total + squares(i)
Next
Debug "squares(4) = " + Str(squares(4)) + ", sum " + Str(total)

Dim board.i(#BoardSize, #BoardSize)
For row = 0 To #BoardSize
  For col = 0 To #BoardSize
    board(row, col) = row * 10 + col
  Next
Next
Debug "board(2, 1) = " + Str(board(2, 1))
Debug "diagonal: " + Str(board(0, 0) + board(1, 1) + board(2, 2))

Dim names.s(#Blue)
names(#Red) = "red"
names(#Green) = "green"
names(#Blue) = "blue"
Debug names(squares(1)) + " and " + names(#Blue)
