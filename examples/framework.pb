; Framework functions: math, sorting and a shuffled list, as a small statistics report.
TVL_Converter_SetProfile "example"

Define i.i = 0, total.i = 0, line.s = ""

Debug "Square root of 16: " + StrD(Sqr(16), 1)
Debug "2 to the 10th: " + Str(Int(Pow(2, 10)))
Debug "Absolute value of -7.5: " + StrF(Abs(-7.5), 1)
Debug "Rounded: " + Str(Int(Round(2.5, #PB_Round_Nearest))) + " " + Str(Int(Round(2.1, #PB_Round_Up))) + " " + Str(Int(Round(-2.5, #PB_Round_Down)))
Debug "Whole part of 7 / 2: " + Str(Int(7 / 2))
Debug "Sign of -3: " + Str(Int(Sign(-3)))
Debug "Pi to 3 places: " + StrF(#PI, 3)
Debug "A random number from 5 to 5: " + Str(Random(5, 5))

Dim numbers.i(4)
numbers(0) = 42
numbers(1) = 7
numbers(2) = 19
numbers(3) = 3
numbers(4) = 25
SortArray(numbers(), #PB_Sort_Ascending)
For i = 0 To 4
  line + Str(numbers(i)) + " "
Next
Debug "Ascending: " + RTrim(line)
SortArray(numbers(), #PB_Sort_Descending)
Debug "Largest: " + Str(numbers(0)) + ", smallest: " + Str(numbers(4))

Dim words.s(3)
words(0) = "pear"
words(1) = "Apple"
words(2) = "fig"
words(3) = "banana"
SortArray(words(), #PB_Sort_Ascending | #PB_Sort_NoCase)
Debug "Words: " + words(0) + ", " + words(1) + ", " + words(2) + ", " + words(3)

NewList deck.i()
For i = 1 To 5
  AddElement(deck())
  deck() = i
Next
RandomizeList(deck())
total = 0
ForEach deck()
  total + deck()
Next
Debug "Shuffled deck: " + Str(ListSize(deck())) + " cards, sum " + Str(total)
