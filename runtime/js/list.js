// cLinkedList: a PureBasic linked list with its one current element. The converted program
// makes one with new cLinkedList(), reads and writes the current element with getData and
// setData, walks it with ForEach_Init and ForEach, and calls the list commands as methods,
// in whatever letter case the source writes them.
// An element of a list of a structure is the structure's object itself, so that a field
// access can follow getData().

function cLinkedList() {
  this.TVL_Items = [];
  this.TVL_Index = -1;  // the current element; -1 when there is none
  return TVL_AnyCase(this);
}

cLinkedList.prototype = {
  constructor: cLinkedList,

  TVL_Current: function () {
    if (this.TVL_Index < 0 || this.TVL_Index >= this.TVL_Items.length)
      throw new TVL_Error("The list has no current element.");
    return this.TVL_Index;
  },
  TVL_Select: function (index) {
    this.TVL_Index = index;
    return TVL_Found(this.TVL_Items[index]);
  },
  // The elements from index from to index to (0-based) in a random order, by shuffle.
  TVL_Shuffle: function (shuffle, from, to) {
    shuffle(this.TVL_Items, from, to);
    this.TVL_Index = -1;
  },

  getData: function () { return this.TVL_Items[this.TVL_Current()]; },
  setData: function (value) { this.TVL_Items[this.TVL_Current()] = value; return value; },

  // A new element after the current one (at the front when none is current), which becomes
  // current: the given object for a list of a structure, else 0.
  AddElement: function (element) {
    var at = this.TVL_Index + 1;
    this.TVL_Items.splice(at, 0, element === undefined ? 0 : element);
    return this.TVL_Select(at);
  },

  ForEach_Init: function () { this.TVL_Index = -1; },
  // Moves to the next element; false after the last, which then stays current.
  ForEach: function () {
    if (this.TVL_Index + 1 >= this.TVL_Items.length) return false;
    this.TVL_Index++;
    return true;
  },

  ListSize: function () { return this.TVL_Items.length; },
  ListIndex: function () { return this.TVL_Index; },
  ClearList: function () { this.TVL_Items = []; this.TVL_Index = -1; },
  FirstElement: function () { return this.TVL_Items.length ? this.TVL_Select(0) : 0; },
  LastElement: function () { return this.TVL_Items.length ? this.TVL_Select(this.TVL_Items.length - 1) : 0; },
  // 0 at the end of the list, which leaves the current element where it was.
  NextElement: function () {
    return this.TVL_Index + 1 < this.TVL_Items.length ? this.TVL_Select(this.TVL_Index + 1) : 0;
  },
  PreviousElement: function () { return this.TVL_Index > 0 ? this.TVL_Select(this.TVL_Index - 1) : 0; },
  // SelectElement(position): 0-based; a position outside the list gives 0 and changes nothing.
  SelectElement: function (position) {
    position = TVL_Math.trunc(position);
    return position >= 0 && position < this.TVL_Items.length ? this.TVL_Select(position) : 0;
  },
  // Removes the current element; the one before it becomes current. When the first element
  // goes, no element is current, unless flags is 1: then the next one is.
  DeleteElement: function (flags) {
    if (this.TVL_Index < 0 || this.TVL_Index >= this.TVL_Items.length) return 0;
    this.TVL_Items.splice(this.TVL_Index, 1);
    this.TVL_Index--;
    if (this.TVL_Index < 0 && flags === 1 && this.TVL_Items.length) this.TVL_Index = 0;
    return this.TVL_Index < 0 ? 0 : TVL_Found(this.TVL_Items[this.TVL_Index]);
  }
};
