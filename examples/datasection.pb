; DataSection with Read and Restore: a small menu and its prices, read from the program's data.
TVL_Converter_SetProfile "example"

Define count.i = 0, i.i = 0, dish.s = "", price.i = 0, total.i = 0, colour.s = ""

Restore Menu
Read.i count
For i = 1 To count
  Read.s dish
  Read.i price
  total + price
  Debug dish + ": " + Str(price)
Next
Debug "Total: " + Str(total)

Restore Colours
For i = 1 To 3
  Read.s colour
  Debug "Colour " + Str(i) + ": " + colour
Next

Restore Adjustments
total = 0
For i = 1 To 3
  Read.i price
  total + price
Next
Debug "Adjusted by " + Str(total)

Restore Colours
Read.s colour
Debug "Read again from the start: " + colour

DataSection
  Colours:
  Data.s "red", "green", "blue"
  Menu:
  Data.i 3
  Data.s "tea"
  Data.i 4
  Data.s "cake"
  Data.i 7
  Data.s "soup"
  Data.i 6
  Adjustments:
  Data.i 10, -4, 3
EndDataSection
