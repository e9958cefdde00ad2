// The string library (cString): PureBasic's string functions with its rules, which differ
// from JavaScript's: positions are 1-based with 0 for "not found", numbers are read with
// "$" for hexadecimal and "%" for binary, and letter case follows the ISO-8859-1 code page.

var cString = (function () {
  var NoCase = 1;  // #PB_String_NoCase

  function Str(value) { return TVL_Text(value); }
  function Count(n) { n = TVL_Math.trunc(TVL_Number(n)); return TVL_isNaN(n) ? 0 : n; }

  // Letter case by the code page: a-z and 0xE0-0xFE (not 0xF7) against A-Z and 0xC0-0xDE (not 0xD7).
  function UCase(s) {
    return Str(s).replace(/[a-z\u00e0-\u00f6\u00f8-\u00fe]/g, function (c) {
      return TVL_String.fromCharCode(c.charCodeAt(0) - 32);
    });
  }
  function LCase(s) {
    return Str(s).replace(/[A-Z\u00c0-\u00d6\u00d8-\u00de]/g, function (c) {
      return TVL_String.fromCharCode(c.charCodeAt(0) + 32);
    });
  }
  function Fold(s, mode) { return mode === NoCase ? LCase(s) : Str(s); }

  // A whole number as PureBasic reads it: blanks and tabs skipped, a sign, "$" hexadecimal,
  // "%" binary, else decimal digits; reading stops at the first character that does not fit.
  // The result is a 64-bit integer, so "$FFFFFFFFFFFFFFFF" is -1.
  function Val(text) {
    var s = Str(text), i = 0;
    while (i < s.length && (s[i] === " " || s[i] === "\t")) i++;
    var negative = false;
    if (s[i] === "-" || s[i] === "+") negative = s[i++] === "-";
    var base = 10;
    if (s[i] === "$") { base = 16; i++; } else if (s[i] === "%") { base = 2; i++; }
    var value = 0n, big = BigInt(base);
    for (; i < s.length; i++) {
      var digit = TVL_parseInt(s[i], 16);
      if (TVL_isNaN(digit) || digit >= base) break;
      value = value * big + BigInt(digit);
    }
    if (negative) value = -value;
    return TVL_Number(BigInt.asIntN(64, value));
  }
  // A decimal number as PureBasic reads it: blanks and tabs skipped, a sign, digits with a
  // point and an exponent; reading stops at the first character that does not fit.
  function ValD(text) {
    var m = /^[ \t]*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/.exec(Str(text));
    return m ? TVL_parseFloat(m[1]) : 0;
  }
  // A float is single precision: ValF's result and StrF's value are rounded to it.
  function ValF(text) { return TVL_Math.fround(ValD(text)); }
  // value with decimals decimals; without them, with ten and the trailing zeros taken off
  // (and the point, when no decimal is left).
  function Decimals(value, decimals) {
    value = TVL_Number(value);
    // From 1e21 on JavaScript writes an exponent; such a number is whole, so its digits come
    // from BigInt and the decimals are zeros.
    if (TVL_Math.abs(value) >= 1e21 && TVL_Number.isFinite(value)) {
      var whole = BigInt(value).toString();
      var places = decimals === undefined ? 0 : TVL_Math.min(TVL_Math.max(Count(decimals), 0), 100);
      return places ? whole + "." + "0".repeat(places) : whole;
    }
    if (decimals !== undefined) return value.toFixed(TVL_Math.min(TVL_Math.max(Count(decimals), 0), 100));
    var text = value.toFixed(10);
    if (text.indexOf(".") >= 0 && text.indexOf("e") < 0) text = text.replace(/0+$/, "").replace(/\.$/, "");
    return text === "-0" ? "0" : text;
  }
  // The bits of value as the type of Hex's and Bin's second argument holds them: 8 for
  // #PB_Byte and #PB_Ascii, 16 for #PB_Word, #PB_Unicode and #PB_Character, 32 for #PB_Long,
  // else (#PB_Quad, #PB_Integer, none) 64.
  function TypeBits(type) {
    var c = cConstants;
    if (type === c.PB_Byte || type === c.PB_Ascii) return 8;
    if (type === c.PB_Word || type === c.PB_Unicode || type === c.PB_Character) return 16;
    if (type === c.PB_Long) return 32;
    return 64;
  }
  // The bit pattern of value in base, as Hex and Bin write it (no sign, no leading zeros).
  function Digits(value, base, type) {
    var bits = TypeBits(type);
    return BigInt.asUintN(bits, BigInt(TVL_Math.trunc(TVL_Number(value) || 0))).toString(base).toUpperCase();
  }

  function Mid(s, start, length) {
    s = Str(s);
    var from = TVL_Math.max(Count(start), 1) - 1;
    // Without a length, or with -1, the rest of the string.
    if (length === undefined || Count(length) < 0) return s.slice(from);
    return s.substr(from, Count(length));
  }
  function Trim(s, c) { return RTrim(LTrim(s, c), c); }
  function LTrim(s, c) {
    s = Str(s); c = c === undefined ? " " : Str(c);
    if (c === "") return s;
    while (s.startsWith(c)) s = s.slice(c.length);
    return s;
  }
  function RTrim(s, c) {
    s = Str(s); c = c === undefined ? " " : Str(c);
    if (c === "") return s;
    while (s.endsWith(c)) s = s.slice(0, s.length - c.length);
    return s;
  }
  function FindString(s, find, start, mode) {
    s = Fold(s, mode); find = Fold(find, mode);
    if (find === "") return 0;
    var from = TVL_Math.max(start === undefined ? 1 : Count(start), 1) - 1;
    return s.indexOf(find, from) + 1;
  }
  // occurrences: how many are replaced at most, every one when it is left out.
  function ReplaceString(s, find, replacement, mode, start, occurrences) {
    s = Str(s); find = Str(find); replacement = Str(replacement);
    if (find === "") return s;
    var from = TVL_Math.max(start === undefined ? 1 : Count(start), 1) - 1;
    var left = occurrences === undefined || Count(occurrences) < 1 ? Infinity : Count(occurrences);
    var hay = Fold(s, mode), needle = Fold(find, mode), out = s.slice(0, from), at = from;
    for (var p = hay.indexOf(needle, at); p >= 0 && left > 0; p = hay.indexOf(needle, at), left--) {
      out += s.slice(at, p) + replacement;
      at = p + needle.length;
    }
    return out + s.slice(at);
  }
  function CountString(s, find) {
    s = Str(s); find = Str(find);
    if (find === "") return 0;
    var n = 0;
    for (var p = s.indexOf(find); p >= 0; p = s.indexOf(find, p + find.length)) n++;
    return n;
  }
  function StringField(s, index, separator) {
    s = Str(s); separator = Str(separator); index = Count(index);
    if (index < 1) return "";
    if (separator === "") return index === 1 ? s : "";
    var fields = s.split(separator);
    return index <= fields.length ? fields[index - 1] : "";
  }
  function Pad(s, length, c, left) {
    s = Str(s); length = TVL_Math.max(Count(length), 0);
    c = c === undefined || Str(c) === "" ? " " : Str(c)[0];
    if (s.length >= length) return s.slice(0, length);
    var fill = c.repeat(length - s.length);
    return left ? fill + s : s + fill;
  }

  return {
    Asc: function (s) { s = Str(s); return s.length ? s.charCodeAt(0) : 0; },
    Bin: function (value, type) { return Digits(value, 2, type); },
    // A PureBasic string ends at a zero character: Chr(0) adds nothing.
    Chr: function (code) { code = Count(code); return code === 0 ? "" : TVL_String.fromCharCode(code); },
    CountString: CountString,
    FindString: FindString,
    Hex: function (value, type) { return Digits(value, 16, type); },
    InsertString: function (s, insert, position) {
      s = Str(s);
      var at = TVL_Math.min(TVL_Math.max(Count(position), 1) - 1, s.length);
      return s.slice(0, at) + Str(insert) + s.slice(at);
    },
    LCase: LCase,
    Left: function (s, length) { return Str(s).slice(0, TVL_Math.max(Count(length), 0)); },
    Len: function (s) { return Str(s).length; },
    LSet: function (s, length, c) { return Pad(s, length, c, false); },
    LTrim: LTrim,
    Mid: Mid,
    RemoveString: function (s, find, mode, start, occurrences) {
      return ReplaceString(s, find, "", mode, start, occurrences);
    },
    ReplaceString: ReplaceString,
    ReverseString: function (s) { return Str(s).split("").reverse().join(""); },
    Right: function (s, length) {
      s = Str(s); length = TVL_Math.max(Count(length), 0);
      return length >= s.length ? s : s.slice(s.length - length);
    },
    RSet: function (s, length, c) { return Pad(s, length, c, true); },
    RTrim: RTrim,
    Space: function (length) { return " ".repeat(TVL_Math.max(Count(length), 0)); },
    Str: Str,
    StrD: function (value, decimals) { return Decimals(value, decimals); },
    StrF: function (value, decimals) { return Decimals(TVL_Math.fround(TVL_Number(value)), decimals); },
    StringField: StringField,
    Trim: Trim,
    UCase: UCase,
    Val: Val,
    ValD: ValD,
    ValF: ValF
  };
})();
