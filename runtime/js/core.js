// The framework's core: the shared helpers and the objects that every converted program
// reaches (cDebugger, cCompilerDirectives, cCommon, cConstants).
// Loaded by index.html before the other framework files and before the program's script.

// The built-ins that the framework calls, taken as it loads: a program's variables are the
// page's globals, so one named Number, String or Error would otherwise replace the built-in
// for every framework function called after that assignment.
var TVL_Number = Number, TVL_String = String, TVL_Math = Math, TVL_Object = Object, TVL_Array = Array,
    TVL_Error = Error, TVL_Map = Map,
    TVL_Reflect = typeof Reflect === "undefined" ? undefined : Reflect, TVL_isNaN = isNaN, TVL_parseInt = parseInt,
    TVL_parseFloat = parseFloat;

// Gives target wrapped so that a member is also found under any letter case of its name:
// the generated code calls some members exactly as the PureBasic source spells the command,
// and PureBasic does not care about letter case.
function TVL_AnyCase(target) {
  if (typeof Proxy === "undefined") return target;
  return new Proxy(target, {
    get: function (obj, name, receiver) {
      if (typeof name !== "string" || name in obj) return TVL_Reflect.get(obj, name, receiver);
      var found = TVL_MemberName(obj, name);
      return found === null ? undefined : TVL_Reflect.get(obj, found, receiver);
    }
  });
}

// The name under which obj (or its prototypes) holds name in another letter case; null if none.
function TVL_MemberName(obj, name) {
  var lower = name.toLowerCase();
  for (var o = obj; o && o !== TVL_Object.prototype; o = TVL_Object.getPrototypeOf(o)) {
    var names = TVL_Object.getOwnPropertyNames(o);
    for (var i = 0; i < names.length; i++) if (names[i].toLowerCase() === lower) return names[i];
  }
  return null;
}

// What a command that finds an element gives: the element itself when it is an object (so a
// field access can follow), else 1, since a PureBasic element address is never 0.
function TVL_Found(value) {
  return value !== null && typeof value === "object" ? value : 1;
}

// A PureBasic value as Debug and Str show it: #True and #False are 1 and 0, #Null is 0.
function TVL_Text(value) {
  if (value === true) return "1";
  if (value === false || value === null || value === undefined) return "0";
  return TVL_String(value);
}

// The debugger window: Debug appends one line to the page's <pre id="debug"> while the
// debugger is enabled.
var cDebugger = TVL_AnyCase({
  Enabled: true,
  Lines: [],
  EnableDebugger: function () { this.Enabled = true; },
  DisableDebugger: function () { this.Enabled = false; },
  // Debug expression [, level]: the level does not change what is shown.
  Debug: function (value) {
    if (!this.Enabled) return;
    var line = TVL_Text(value);
    this.Lines.push(line);
    var pre = typeof document !== "undefined" && document.getElementById ? document.getElementById("debug") : null;
    if (pre) pre.appendChild(document.createTextNode(line + "\n"));
    else if (typeof console !== "undefined") console.log(line);
  }
});

// EnableExplicit and DisableExplicit are statements without effect in a script.
var cCompilerDirectives = TVL_AnyCase({ EnableExplicit: 1, DisableExplicit: 1 });

// Thrown by End to stop the program; the page does not report it as an error.
function TVL_EndOfProgram() { this.message = "End"; }

// The data sections (TVL_DataArray, TVL_Global_Label as the read position), the value of a
// Select block with a range Case (TVL_Select), and the statements Read, Restore and End.
var cCommon = {
  TVL_DataArray: [],
  TVL_Global_Label: 0,
  // The value of the Select block being entered, when that block has a range Case.
  TVL_Select: null,
  Ended: false,
  // The next item of the data sections; 0 once they are read to the end.
  Read: function () {
    var at = this.TVL_Global_Label || 0;
    this.TVL_Global_Label = at + 1;
    return at < this.TVL_DataArray.length ? this.TVL_DataArray[at] : 0;
  },
  // The next Read takes the first item after the label (its TVL_Label_ variable); without a
  // label, the first item of all.
  Restore: function (label) {
    this.TVL_Global_Label = typeof label === "number" ? label : 0;
  },
  End: function () {
    this.Ended = true;
    throw new TVL_EndOfProgram();
  }
};

if (typeof window !== "undefined" && window.addEventListener) {
  window.addEventListener("error", function (event) {
    if (event.error instanceof TVL_EndOfProgram) event.preventDefault();
  });
}

// The library constants of framework.db, by name without "#".
var cConstants = {
  PB_Sort_Ascending: 0,
  PB_Sort_Descending: 1,
  PB_Sort_NoCase: 2,
  PB_String_CaseSensitive: 0,
  PB_String_NoCase: 1,
  PB_Round_Down: 0,
  PB_Round_Up: 1,
  PB_Round_Nearest: 2,
  // The types that Hex and Bin take as their second argument.
  PB_Byte: 1,
  PB_Word: 3,
  PB_Long: 5,
  PB_Character: 11,
  PB_Quad: 13,
  PB_Integer: 21,
  PB_Ascii: 24,
  PB_Unicode: 25
};
