"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFramework } = require("./framework.js");

// Each case: a call as the framework-name pass writes it, and PureBasic's result.
function expectAll(cases) {
  const { run } = loadFramework();
  for (const [call, want] of cases) assert.deepEqual(run(call), want, call);
}

test("string functions: 1-based positions, 0 for not found, PureBasic's text rules", () => {
  expectAll([
    ['cString.Len("abc")', 3], ['cString.Left("abcdef", 2)', "ab"], ['cString.Left("ab", 5)', "ab"],
    ['cString.Left("ab", -1)', ""], ['cString.Right("abcdef", 2)', "ef"], ['cString.Right("ab", 9)', "ab"],
    ['cString.Mid("abcdef", 2, 3)', "bcd"], ['cString.Mid("abcdef", 3)', "cdef"], ['cString.Mid("abc", 0, 2)', "ab"],
    ['cString.Trim("  a b \\t ")', "a b \t"], ['cString.LTrim("xxaxx", "x")', "axx"], ['cString.RTrim("  a  ")', "  a"],
    ['cString.UCase("abc\\u00e9\\u00ff\\u00df")', "ABC\u00c9\u00ff\u00df"], ['cString.LCase("ABC\\u00c9\\u00d7")', "abc\u00e9\u00d7"],
    ['cString.Str(42)', "42"], ['cString.Str(-1.5)', "-1.5"], ['cString.Str(true)', "1"],
    ['cString.StrF(3.14159, 2)', "3.14"], ['cString.StrD(2, 3)', "2.000"], ['cString.StrF(0.5)', "0.5"],
    // without decimals: ten, the trailing zeros (and a bare point) taken off
    ['cString.StrD(1 / 3)', "0.3333333333"], ['cString.StrD(0.1 + 0.2)', "0.3"], ['cString.StrD(0.0000001)', "0.0000001"],
    ['cString.StrD(5)', "5"], ['cString.StrD(-2.5)', "-2.5"], ['cString.StrD(-0.00000000001)', "0"],
    // a float is single precision
    ['cString.StrF(10.54)', "10.5399999619"], ['cString.StrF(1.115, 2)', "1.12"],
    ['cString.StrD(cString.ValF("1.1"), 10)', "1.1000000238"], ['cString.StrD(cString.ValD("1.1"), 10)', "1.1000000000"],
    ['cString.ValF("  3.5e1x")', 35], ['cString.ValD("x")', 0],
    ['cString.Asc("A")', 65], ['cString.Asc("")', 0], ['cString.Chr(233)', "\u00e9"],
    ['"a" + cString.Chr(0) + "b"', "ab"], ['cString.Len(cString.Chr(0))', 0],
    ['cString.FindString("Hello World", "o")', 5], ['cString.FindString("Hello World", "o", 6)', 8],
    ['cString.FindString("Hello", "x")', 0], ['cString.FindString("Hello", "")', 0],
    ['cString.FindString("Hello", "LL", 1, cConstants.PB_String_NoCase)', 3],
    ['cString.ReplaceString("a-b-c", "-", "+")', "a+b+c"], ['cString.ReplaceString("aaa", "aa", "b")', "ba"],
    ['cString.ReplaceString("abc", "", "x")', "abc"], ['cString.ReplaceString("AbA", "a", "x", cConstants.PB_String_NoCase)', "xbx"],
    ['cString.ReplaceString("a-b-c", "-", "+", 0, 3)', "a-b+c"],
    ['cString.RemoveString("banana", "an")', "ba"],
    // at most as many occurrences as asked for
    ['cString.ReplaceString("a-b-c-d", "-", "+", 0, 1, 1)', "a+b-c-d"],
    ['cString.ReplaceString("a-b-c-d", "-", "+", 0, 3, 2)', "a-b+c+d"],
    ['cString.RemoveString("banana", "a", 0, 1, 1)', "bnana"],
    ['cString.CountString("How many ow in Bow", "ow")', 3], ['cString.CountString("aaaa", "aa")', 2], ['cString.CountString("a", "")', 0],
    ['cString.StringField("a,b,,d", 2, ",")', "b"], ['cString.StringField("a,b,,d", 3, ",")', ""],
    ['cString.StringField("a,b", 5, ",")', ""], ['cString.StringField("a,b", 0, ",")', ""],
    ['cString.Space(3)', "   "], ['cString.LSet("ab", 4)', "ab  "], ['cString.RSet("ab", 4, "0")', "00ab"],
    ['cString.LSet("abcdef", 3)', "abc"], ['cString.Hex(255)', "FF"], ['cString.Hex(-1)', "FFFFFFFFFFFFFFFF"],
    ['cString.Bin(5)', "101"], ['cString.ReverseString("abc")', "cba"],
    ['cString.InsertString("Hello", "XX", 2)', "HXXello"], ['cString.InsertString("Hi", "!", 9)', "Hi!"],
    // Mid with the length -1: the rest of the string
    ['cString.Mid("Hello", 2, -1)', "ello"], ['cString.Mid("Hello", 2, 0)', ""],
    // from 1e21 on the digits are written out, never an exponent
    ['cString.StrD(1e21)', "1000000000000000000000"], ['cString.StrD(-1e21, 2)', "-1000000000000000000000.00"],
    ['cString.StrD(12345678901234567890.0, 2)', "12345678901234567168.00"], ['cString.StrF(1e30, 1)', "1000000015047466219876688855040.0"],
    // Hex and Bin take the type whose bits they show
    ['cString.Hex(-1, cConstants.PB_Long)', "FFFFFFFF"], ['cString.Hex(-1, cConstants.PB_Byte)', "FF"],
    ['cString.Hex(-2, cConstants.PB_Word)', "FFFE"], ['cString.Hex(-1, cConstants.PB_Quad)', "FFFFFFFFFFFFFFFF"],
    ['cString.Hex(255, cConstants.PB_Ascii)', "FF"], ['cString.Hex(256, cConstants.PB_Byte)', "0"],
    ['cString.Bin(-1, cConstants.PB_Byte)', "11111111"], ['cString.Bin(5, cConstants.PB_Long)', "101"],
    // ValD reads a number as PureBasic writes one, not JavaScript's words or line ends
    ['cString.ValD("Infinity")', 0], ['cString.ValD("\\n5")', 0], ['cString.ValD(" -2.5e2z")', -250],
    ['cString.ValD(".5")', 0.5], ['cString.ValD("+7.")', 7], ['cString.ValD("1e")', 1],
  ]);
});

test("math functions", () => {
  expectAll([
    ["cMath.Abs(-3)", 3], ["cMath.Sqr(16)", 4], ["cMath.Pow(2, 10)", 1024], ["cMath.Int(-2.7)", -2], ["cMath.Int(2.7)", 2],
    ["cMath.Mod(7.5, 2)", 1.5], ["cMath.Mod(-7, 3)", -1], ["cMath.Sign(-4)", -1], ["cMath.Log10(1000)", 3],
    ["cMath.Round(2.5, cConstants.PB_Round_Nearest)", 3], ["cMath.Round(-2.5, cConstants.PB_Round_Nearest)", -3],
    ["cMath.Round(2.1, cConstants.PB_Round_Up)", 3], ["cMath.Round(2.9, cConstants.PB_Round_Down)", 2],
    ["cMath.Exp(0) + cMath.Log(1) + cMath.Sin(0) + cMath.Cos(0) + cMath.Tan(0)", 2],
    ["cMath.ASin(1) * 2 === Math.PI && cMath.ACos(1) === 0 && cMath.ATan(0) === 0", true],
  ]);
  const { run } = loadFramework();
  const draws = run("var d = []; for (var i = 0; i < 500; i++) d.push(cMath.Random(3, 1)); d");
  assert.deepEqual([...new Set(draws)].sort(), [1, 2, 3]);
  assert.ok(run("var ok = true; for (var i = 0; i < 200; i++) { var r = cMath.Random(5); ok = ok && r >= 0 && r <= 5 && r === Math.floor(r); } ok"));
});

test("SortArray on an array made by Dim, with the sort options", () => {
  const { run } = loadFramework();
  // Dim a(4), as the array converter writes it: five elements, each an empty inner Array.
  run("var a = new Array(4)\nfor (var c = 0; c <= 4; c ++) a[c] = new Array()\n");
  run("a[0] = 5; a[1] = 3; a[2] = 9; a[3] = 1;");  // a[4] never assigned: 0
  run("cSort.SortArray(a, cConstants.PB_Sort_Ascending)");
  assert.deepEqual(Array.from(run("a")), [0, 1, 3, 5, 9]);
  run("cSort.SortArray(a, cConstants.PB_Sort_Descending)");
  assert.deepEqual(Array.from(run("a")), [9, 5, 3, 1, 0]);
  run('var s = ["b", "A", "c", "a"]; cSort.SortArray(s, cConstants.PB_Sort_Ascending)');
  assert.deepEqual(Array.from(run("s")), ["A", "a", "b", "c"]);
  run('cSort.SortArray(s, cConstants.PB_Sort_Ascending | cConstants.PB_Sort_NoCase)');
  assert.deepEqual(Array.from(run("s")).map((x) => x.toLowerCase()), ["a", "a", "b", "c"]);
  run("var r = [4, 3, 2, 1]; cSort.SortArray(r, 0, 1, 2)");
  assert.deepEqual(Array.from(run("r")), [4, 2, 3, 1]);
  const shuffled = run("var big = []; for (var i = 0; i < 30; i++) big.push(i); cSort.RandomizeArray(big); big");
  assert.deepEqual(Array.from(shuffled).sort((x, y) => x - y), [...Array(30).keys()]);
  assert.deepEqual(Array.from(run("var k = [1, 2, 3, 4]; cSort.RandomizeArray(k, 1, 1); k")), [1, 2, 3, 4]);
});
