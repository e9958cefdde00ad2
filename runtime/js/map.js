// cMap: a PureBasic map, keyed by text, with its one current element. The converted program
// makes one with new cMap() or, for a map of a structure, new cMap(Structure) with the
// structure's constructor; it reads and writes by key with getData2 and setData2, the
// current element with getData and setData, walks it with ForEach_Init and ForEach, and
// calls the map commands as methods.
// Reading a key that the map lacks adds it, as in PureBasic: a new object of the structure,
// or 0. An element of a map of a structure is the object itself, so that a field access can
// follow getData2() and getData().

function cMap(structure) {
  this.TVL_Structure = typeof structure === "function" ? structure : null;
  this.TVL_Data = new TVL_Map();
  this.TVL_Key = null;      // the current element's key; null when there is none
  this.TVL_Walk = [];       // the keys of a ForEach walk, and the position in them
  this.TVL_At = -1;
  return TVL_AnyCase(this);
}

cMap.prototype = {
  constructor: cMap,

  TVL_New: function () { return this.TVL_Structure ? new this.TVL_Structure() : 0; },
  TVL_Current: function () {
    if (this.TVL_Key === null || !this.TVL_Data.has(this.TVL_Key))
      throw new TVL_Error("The map has no current element.");
    return this.TVL_Key;
  },

  getData2: function (key) {
    key = TVL_Text(key);
    if (!this.TVL_Data.has(key)) this.TVL_Data.set(key, this.TVL_New());
    this.TVL_Key = key;
    return this.TVL_Data.get(key);
  },
  setData2: function (key, value) {
    key = TVL_Text(key);
    this.TVL_Data.set(key, value);
    this.TVL_Key = key;
    return value;
  },
  getData: function () { return this.TVL_Data.get(this.TVL_Current()); },
  setData: function (value) { this.TVL_Data.set(this.TVL_Current(), value); return value; },

  // A new, empty element under key (replacing one that has it), which becomes current.
  AddMapElement: function (key) {
    key = TVL_Text(key);
    this.TVL_Data.delete(key);
    this.TVL_Data.set(key, this.TVL_New());
    this.TVL_Key = key;
    return TVL_Found(this.TVL_Data.get(key));
  },
  // The element under key becomes current; 0 when there is none, and nothing changes.
  FindMapElement: function (key) {
    key = TVL_Text(key);
    if (!this.TVL_Data.has(key)) return 0;
    this.TVL_Key = key;
    return TVL_Found(this.TVL_Data.get(key));
  },
  MapKey: function () { return this.TVL_Key === null ? "" : this.TVL_Key; },
  MapSize: function () { return this.TVL_Data.size; },

  // The elements in the order they were added.
  ForEach_Init: function () {
    this.TVL_Walk = TVL_Array.from(this.TVL_Data.keys());
    this.TVL_At = -1;
    this.TVL_Key = null;
  },
  ForEach: function () {
    while (++this.TVL_At < this.TVL_Walk.length) {
      var key = this.TVL_Walk[this.TVL_At];
      if (this.TVL_Data.has(key)) { this.TVL_Key = key; return true; }
    }
    return false;
  }
};

// The map commands as the library Map of framework.db names them, for a call that names
// the map as its first argument.
cMap.AddMapElement = function (map, key) { return map.AddMapElement(key); };
cMap.FindMapElement = function (map, key) { return map.FindMapElement(key); };
cMap.MapKey = function (map) { return map.MapKey(); };
cMap.MapSize = function (map) { return map.MapSize(); };
