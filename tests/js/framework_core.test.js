"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFramework } = require("./framework.js");

test("cString.Chr and cString.Val as the built-in constants and hex numbers call them", () => {
  const { run } = loadFramework();
  assert.equal(run("cString.Chr(13) + cString.Chr(10)"), "\r\n");
  assert.equal(run("cString.Chr(34)"), '"');
  const vals = [
    ["$FF", 255], ["$ff", 255], ["$10", 16], ["%101", 5], ["12abc", 12], ["  \t-42", -42], ["+7", 7],
    ["abc", 0], ["", 0], ["1.9", 1], ["-$10", -16], ["$", 0], ["$FFFFFFFFFFFFFFFF", -1], ["%12", 1],
  ];
  for (const [text, value] of vals) assert.equal(run(`cString.Val(${JSON.stringify(text)})`), value, text);
});

test("Debug appends one line to the page's debug element while the debugger is enabled", () => {
  const fw = loadFramework();
  fw.run('cDebugger.Debug ("Hello")');
  fw.run("cDebugger.Debug (1 + 2, 2)");  // the second argument is a debug level
  fw.run("cDebugger.DEBUG (true)");       // named as the source writes it
  fw.run("cDebugger.Debug (false); cDebugger.Debug (null); cDebugger.Debug (1.5)");
  assert.equal(fw.debugText(), "Hello\n3\n1\n0\n0\n1.5\n");
  fw.run("cDebugger.disabledebugger()");
  fw.run('cDebugger.Debug ("hidden")');
  fw.run("cDebugger.EnableDebugger()");
  fw.run('cDebugger.Debug ("shown")');
  assert.equal(fw.debugText(), "Hello\n3\n1\n0\n0\n1.5\nshown\n");
});

test("compiler directives are reached without a call, in any letter case", () => {
  const { run } = loadFramework();
  assert.notEqual(run("cCompilerDirectives.EnableExplicit"), undefined);
  assert.notEqual(run("cCompilerDirectives.disableexplicit"), undefined);
});

test("Read and Restore walk the data sections as the generated code sets them up", () => {
  const { run } = loadFramework();
  const prologue =
    "var TVL_Label_First = 0\r\nvar TVL_Label_Second = 2\r\n\r\n" +
    "cCommon.TVL_Global_Label = TVL_Label_First\r\n\r\ncCommon.TVL_DataArray=[1,2,7]\r\n";
  assert.deepEqual(
    Array.from(run(prologue + "var a = cCommon.Read(); var b = cCommon.Read(); var c = cCommon.Read(); [a, b, c]")),
    [1, 2, 7]);
  assert.equal(run("cCommon.Read()"), 0);  // past the end
  assert.equal(run("cCommon.Restore(TVL_Label_Second); cCommon.Read()"), 7);
  assert.equal(run("cCommon.Restore(TVL_Label_First); cCommon.Read()"), 1);
  assert.equal(run("cCommon.Read(); cCommon.Restore(); cCommon.Read()"), 1);
});

test("Read starts at the first item when the data has no label", () => {
  const { run } = loadFramework();
  assert.equal(run('cCommon.TVL_DataArray=["a","b"]\r\ncCommon.Read() + cCommon.Read()'), "ab");
});

test("End stops the program", () => {
  const { run } = loadFramework();
  assert.throws(() => run('cDebugger.Debug ("before"); cCommon.End(); cDebugger.Debug ("after")'),
    (e) => e.message === "End");
  assert.equal(run("cCommon.Ended"), true);
  assert.deepEqual(Array.from(run("cDebugger.Lines")), ["before"]);
});

test("a program's globals named like JavaScript's built-ins leave the framework working", () => {
  const fw = loadFramework();
  // Undeclared variables of a converted program are the page's globals.
  fw.run('Number = 3; String = "s"; Math = 0; Object = 1; Error = 2; Array = 4; Map = 5; Reflect = 6; isNaN = 7;' +
         " parseInt = 8; parseFloat = 9");
  assert.equal(fw.run('cString.Left("Hello", Number)'), "Hel");
  assert.equal(fw.run('cString.UCase("abc") + cString.StrF(1.5, 2) + cString.Str(cString.Val("$10"))'), "ABC1.5016");
  assert.equal(fw.run("cMath.Sqr(16) + cMath.Int(2.7)"), 6);
  fw.run("var m = new cMap(); m.AddMapElement('k'); m.setData(1); cDebugger.debug(m.MapSize())");
  fw.run("var l = new cLinkedList(); l.AddElement(); l.setData(2); cDebugger.Debug(l.getData())");
  fw.run("var a = [3, 1, 2]; cSort.SortArray(a, 0); cDebugger.Debug(a.join(','))");
  assert.equal(fw.debugText(), "1\n2\n1,2,3\n");
  assert.throws(() => fw.run("new cLinkedList().getData()"), /no current element/);
});
