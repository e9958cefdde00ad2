// The math library (cMath): PureBasic's math functions. Where PureBasic differs from
// JavaScript: Int truncates toward zero, Random gives a whole number between its limits
// (both included), Round takes a mode.

var cMath = {
  Abs: function (x) { return Math.abs(x); },
  ACos: function (x) { return Math.acos(x); },
  ASin: function (x) { return Math.asin(x); },
  ATan: function (x) { return Math.atan(x); },
  Cos: function (x) { return Math.cos(x); },
  Exp: function (x) { return Math.exp(x); },
  Int: function (x) { return Math.trunc(x); },
  Log: function (x) { return Math.log(x); },
  Log10: function (x) { return Math.log10(x); },
  // The remainder with the sign of a, for floats as for whole numbers.
  Mod: function (a, b) { return a % b; },
  Pow: function (base, exponent) { return Math.pow(base, exponent); },
  // Random(maximum [, minimum]): a whole number from minimum (0) to maximum.
  Random: function (maximum, minimum) {
    var low = Math.trunc(minimum || 0), high = Math.trunc(maximum);
    if (high < low) { var t = low; low = high; high = t; }
    return low + Math.floor(Math.random() * (high - low + 1));
  },
  // Round(x, mode): #PB_Round_Down, #PB_Round_Up or #PB_Round_Nearest (halves away from zero).
  Round: function (x, mode) {
    if (mode === cConstants.PB_Round_Up) return Math.ceil(x);
    if (mode === cConstants.PB_Round_Nearest) return Math.sign(x) * Math.round(Math.abs(x));
    return Math.floor(x);
  },
  Sign: function (x) { return Math.sign(x); },
  Sin: function (x) { return Math.sin(x); },
  Sqr: function (x) { return Math.sqrt(x); },
  Tan: function (x) { return Math.tan(x); }
};
