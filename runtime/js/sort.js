// The sort library (cSort): arrays made by Dim and lists made by cLinkedList.

var cSort = (function () {
  // An element that the program never assigned holds the empty inner Array that Dim gives
  // it; it sorts as PureBasic's 0 or "" would.
  function Plain(value, strings) {
    if (TVL_Array.isArray(value) && value.length === 0) return strings ? "" : 0;
    return value;
  }

  // The part of a list from start to end (0-based, both included), clipped to it.
  function Range(length, start, end) {
    var from = start === undefined ? 0 : TVL_Math.max(TVL_Math.trunc(start), 0);
    var to = end === undefined ? length - 1 : TVL_Math.min(TVL_Math.trunc(end), length - 1);
    return [from, to];
  }

  function Shuffle(items, from, to) {
    for (var i = to; i > from; i--) {
      var j = from + TVL_Math.floor(TVL_Math.random() * (i - from + 1));
      var t = items[i]; items[i] = items[j]; items[j] = t;
    }
  }

  return {
    // SortArray(array, options [, start, end]): #PB_Sort_Ascending or #PB_Sort_Descending,
    // plus #PB_Sort_NoCase for strings. Equal elements keep their order.
    SortArray: function (array, options, start, end) {
      options = options || 0;
      var r = Range(array.length, start, end);
      if (r[1] <= r[0]) return;
      var part = array.slice(r[0], r[1] + 1);
      var strings = part.some(function (v) { return typeof v === "string"; });
      part = part.map(function (v) { return Plain(v, strings); });
      var noCase = (options & cConstants.PB_Sort_NoCase) !== 0;
      var down = (options & cConstants.PB_Sort_Descending) !== 0;
      part.sort(function (a, b) {
        if (noCase && typeof a === "string" && typeof b === "string") { a = cString.LCase(a); b = cString.LCase(b); }
        var order = a < b ? -1 : a > b ? 1 : 0;
        return down ? -order : order;
      });
      for (var i = 0; i < part.length; i++) array[r[0] + i] = part[i];
    },
    // RandomizeArray(array [, start, end]): the elements in a random order.
    RandomizeArray: function (array, start, end) {
      var r = Range(array.length, start, end);
      Shuffle(array, r[0], r[1]);
    },
    // RandomizeList(list [, start, end]): the elements in a random order; no element is
    // current afterwards.
    RandomizeList: function (list, start, end) {
      var r = Range(list.TVL_Items.length, start, end);
      list.TVL_Shuffle(Shuffle, r[0], r[1]);
    }
  };
})();
