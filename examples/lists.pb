; Linked lists: a shopping list and a list of people, walked with ForEach and the list commands.
TVL_Converter_SetProfile "example"

Structure Person
  name.s
  age.i
EndStructure

Define item.s = "", total.i = 0

NewList fruits.s()
AddElement(fruits())
fruits() = "apple"
AddElement(fruits())
fruits() = "banana"
AddElement(fruits())
fruits() = "cherry"
Debug "Fruits: " + Str(ListSize(fruits()))
ForEach fruits()
  Debug "- " + fruits()
Next

FirstElement(fruits())
Debug "First: " + fruits()
LastElement(fruits())
Debug "Last: " + fruits()
SelectElement(fruits(), 1)
Debug "At index " + Str(ListIndex(fruits())) + ": " + fruits()
item = "blueberry"
fruits() = item
PreviousElement(fruits())
Debug "Before it: " + fruits()
NextElement(fruits())
Debug "Changed to: " + fruits()

DeleteElement(fruits())
Debug "After deleting: " + Str(ListSize(fruits())) + " left, current " + fruits()
ForEach fruits()
  Debug "- " + fruits()
Next

NewList people.Person()
AddElement(people())
people()\name = "Ann"
people()\age = 31
AddElement(people())
people()\name = "Bob"
people()\age = 27
AddElement(people())
people()\name = "Cleo"
people()\age = 45
ForEach people()
  total + people()\age
  If people()\age > 30
    Debug people()\name + " is over 30"
  EndIf
Next
Debug "Total age: " + Str(total)

ClearList(fruits())
Debug "Fruits after clearing: " + Str(ListSize(fruits()))
