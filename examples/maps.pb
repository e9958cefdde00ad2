; Maps: a shop's stock by name, and a phone book of structured entries.
TVL_Converter_SetProfile "example"

Structure Contact
  phone.s
  calls.i
EndStructure

Define n.i = 0, total.i = 0, who.s = "bob"

NewMap stock.i()
stock("apple") = 12
stock("pear") = 5
stock("plum") = 0
Debug "Kinds: " + Str(MapSize(stock()))
Debug "Apples: " + Str(stock("apple"))

n = stock("pear")
n + 3
stock("pear") = n
Debug "Pears: " + Str(stock("pear"))

If FindMapElement(stock(), "plum")
  Debug "Plums are listed: " + Str(stock()) + " in stock"
EndIf
If Not FindMapElement(stock(), "kiwi")
  Debug "No kiwis"
EndIf

ForEach stock()
  total + stock()
Next
Debug "Items in stock: " + Str(total)

AddMapElement(stock(), "fig")
stock() = 7
Debug MapKey(stock()) + " = " + Str(stock())
Debug "Kinds now: " + Str(MapSize(stock()))

NewMap book.Contact()
book("ann")\phone = "555-0101"
book("ann")\calls = 2
book(who)\phone = "555-0199"
book(who)\calls = 1
book("ann")\calls = book("ann")\calls + 1
Debug "ann: " + book("ann")\phone + ", " + Str(book("ann")\calls) + " calls"
Debug who + ": " + book(who)\phone + ", " + Str(book(who)\calls) + " call"
total = 0
ForEach book()
  total + book()\calls
Next
Debug "Calls in all: " + Str(total)
