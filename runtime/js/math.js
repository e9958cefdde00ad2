// The math library (cMath): PureBasic's math functions. Where PureBasic differs from
// JavaScript: Int truncates toward zero, Random gives a whole number between its limits
// (both included), Round takes a mode.

var cMath = {
  Abs: function (x) { return TVL_Math.abs(x); },
  ACos: function (x) { return TVL_Math.acos(x); },
  ASin: function (x) { return TVL_Math.asin(x); },
  ATan: function (x) { return TVL_Math.atan(x); },
  Cos: function (x) { return TVL_Math.cos(x); },
  Exp: function (x) { return TVL_Math.exp(x); },
  Int: function (x) { return TVL_Math.trunc(x); },
  Log: function (x) { return TVL_Math.log(x); },
  Log10: function (x) { return TVL_Math.log10(x); },
  // The remainder with the sign of a, for floats as for whole numbers.
  Mod: function (a, b) { return a % b; },
  Pow: function (base, exponent) { return TVL_Math.pow(base, exponent); },
  // Random(maximum [, minimum]): a whole number from minimum (0) to maximum.
  Random: function (maximum, minimum) {
    var low = TVL_Math.trunc(minimum || 0), high = TVL_Math.trunc(maximum);
    if (high < low) { var t = low; low = high; high = t; }
    return low + TVL_Math.floor(TVL_Math.random() * (high - low + 1));
  },
  // Round(x, mode): #PB_Round_Down, #PB_Round_Up or #PB_Round_Nearest (halves away from zero).
  Round: function (x, mode) {
    if (mode === cConstants.PB_Round_Up) return TVL_Math.ceil(x);
    if (mode === cConstants.PB_Round_Nearest) return TVL_Math.sign(x) * TVL_Math.round(TVL_Math.abs(x));
    return TVL_Math.floor(x);
  },
  Sign: function (x) { return TVL_Math.sign(x); },
  Sin: function (x) { return TVL_Math.sin(x); },
  Sqr: function (x) { return TVL_Math.sqrt(x); },
  Tan: function (x) { return TVL_Math.tan(x); }
};
