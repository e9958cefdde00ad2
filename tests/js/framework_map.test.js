"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFramework } = require("./framework.js");

const point =
  "var Point = (function () { \nfunction Point() { \nthis.x = null;\nthis.y = null;\n} return Point;})();\n";

test("a map of a basic type in the generated forms", () => {
  const { run } = loadFramework();
  run(`
    var m = new cMap(); ;
    m.setData2("apple", 3) ;
    m.setData2("pear", 5) ;
    var x = m.getData2("apple") ;`);
  assert.equal(run("x"), 3);
  assert.equal(run("m.MapSize()"), 2);
  assert.equal(run("m.MapKey()"), "apple");  // a read makes the element current
  assert.equal(run("m.setData(4); m.getData2(\"apple\")"), 4);
  assert.equal(run("m.getData()"), 4);
});

test("reading a missing key adds it, with 0 or a new structure object", () => {
  const { run } = loadFramework();
  assert.equal(run("var m = new cMap(); m.getData2(\"none\")"), 0);
  assert.equal(run("m.MapSize()"), 1);
  run(point + "var pm = new cMap(Point); ; pm.getData2(\"a\") . x = 1 ; pm.getData2(\"a\").y = 2 ;");
  assert.equal(run("pm.getData2(\"a\").x + pm.getData2(\"a\").y"), 3);
  assert.equal(run("pm.getData2(\"b\") instanceof Point"), true);
  assert.equal(run("pm.getData() === pm.getData2(\"b\")"), true);
});

test("keys are texts, with exact case", () => {
  const { run } = loadFramework();
  run("var m = new cMap(); m.setData2(1, \"one\"); m.setData2(\"Key\", 1); m.setData2(\"key\", 2);");
  assert.equal(run("m.getData2(\"1\")"), "one");
  assert.equal(run("m.MapSize()"), 3);
  assert.equal(run("m.FindMapElement( \"KEY\" )"), 0);
});

test("AddMapElement, FindMapElement, MapKey and MapSize", () => {
  const { run } = loadFramework();
  run(point + "var pm = new cMap(Point); var m = new cMap();");
  assert.ok(run("m.AddMapElement( \"a\" )"));
  assert.equal(run("m.getData()"), 0);
  assert.equal(run("m.setData(7); m.AddMapElement( \"b\" ); m.MapKey()"), "b");
  assert.equal(run("m.FindMapElement( \"nothing\" )"), 0);
  assert.equal(run("m.MapKey()"), "b");  // a failed search changes nothing
  assert.ok(run("m.FindMapElement( \"a\" )"));
  assert.equal(run("m.getData()"), 7);
  assert.equal(run("m.AddMapElement( \"a\" ); m.getData()"), 0);  // a new element replaces the old
  assert.ok(run("m.AddMapElement( \"b\" ); m.FindMapElement( \"a\" )"));  // found although it holds 0
  assert.equal(run("m.MapKey()"), "a");
  assert.equal(run("m.MapSize()"), 2);
  assert.equal(run("pm.AddMapElement( \"p\" ) === pm.getData2(\"p\")"), true);
  assert.equal(run("pm.FindMapElement( \"p\" ) instanceof Point"), true);
  // The library forms, with the map as first argument.
  assert.equal(run("cMap.MapSize(m) + cMap.MapKey(pm)"), "2p");
  assert.ok(run("cMap.FindMapElement(m, \"b\")"));
  assert.equal(run("cMap.AddMapElement(m, \"c\"); m.MapKey()"), "c");
});

test("ForEach walks a map in the order its keys were added", () => {
  const { run } = loadFramework();
  const walked = run(`
    var m = new cMap(); m.setData2("z", 1); m.setData2("a", 2); m.setData2("m", 3); m.setData2("z", 4);
    var out = [];
    m.ForEach_Init();
while (m.ForEach()) {
 out.push(m.MapKey() + "=" + m.getData()) ;
 }
    out`);
  assert.deepEqual(Array.from(walked), ["z=4", "a=2", "m=3"]);
  assert.equal(run("var e = new cMap(); var n = 0; e.ForEach_Init(); while (e.ForEach()) n++; n"), 0);
});

test("the current element of an empty map is a clear error", () => {
  const { run } = loadFramework();
  assert.throws(() => run("new cMap().getData()"), /no current element/);
  assert.equal(run("new cMap().MapKey()"), "");
});
