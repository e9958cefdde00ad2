"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFramework } = require("./framework.js");

// A structure as the structure converter writes it.
const point =
  "var Point = (function () { \nfunction Point() { \nthis.x = null;\nthis.y = null;\n} return Point;})();\n";

test("a list of a basic type: AddElement, setData, getData and ForEach in the generated forms", () => {
  const { run } = loadFramework();
  const seen = run(`
    var lst = new cLinkedList() ;
    lst.AddElement() ; lst.setData(10) ;
    lst.AddElement() ; lst.setData(20) ;
    lst.AddElement() ; lst.setData(30) ;
    var seen = [];
    lst.ForEach_Init();
while (lst.ForEach()) {
 seen.push(lst.getData()) ;
 }
    seen`);
  assert.deepEqual(Array.from(seen), [10, 20, 30]);
  assert.equal(run("lst.ListSize()"), 3);
  assert.equal(run("lst.ListIndex()"), 2);  // the last element stays current after ForEach
});

test("ForEach over an empty list runs its body never", () => {
  const { run } = loadFramework();
  assert.equal(run("var l = new cLinkedList(); var n = 0; l.ForEach_Init(); while (l.ForEach()) { n++; } n"), 0);
  assert.equal(run("l.ListIndex()"), -1);
});

test("getData of a list of a structure is the element object, so field writes stick", () => {
  const { run } = loadFramework();
  run(point + `
    var pts = new cLinkedList() ;
    pts.AddElement(new Point) ; pts.getData() . x = 1 ; pts.getData() . y = 2 ;
    pts.AddElement(new Point) ; pts.getData().x = 3 ;`);
  assert.equal(run("pts.FirstElement(); pts.getData().x + pts.getData().y"), 3);
  assert.equal(run("pts.NextElement(); pts.getData().x"), 3);
  assert.equal(run("pts.getData() instanceof Point"), true);
  assert.equal(run("pts.FirstElement() === pts.getData()"), true);
});

test("list commands keep PureBasic's current element and answer 0 where nothing is found", () => {
  const { run } = loadFramework();
  run("var l = new cLinkedList(); for (var i = 1; i <= 4; i++) { l.AddElement(); l.setData(i * 10); }");
  assert.equal(run("l.FirstElement(); l.getData()"), 10);
  assert.equal(run("l.PreviousElement()"), 0);
  assert.equal(run("l.ListIndex()"), 0);
  assert.equal(run("l.LastElement(); l.NextElement()"), 0);
  assert.equal(run("l.getData()"), 40);
  assert.equal(run("l.SelectElement( 1 ); l.getData()"), 20);
  assert.equal(run("l.SelectElement( 9 )"), 0);
  assert.equal(run("l.ListIndex()"), 1);
  // AddElement goes after the current element.
  assert.equal(run("l.AddElement(); l.setData(25); l.ListIndex()"), 2);
  // DeleteElement makes the element before current.
  assert.equal(run("l.DeleteElement(); l.getData()"), 20);
  assert.equal(run("l.ListSize()"), 4);
  assert.equal(run("l.FirstElement(); l.DeleteElement(); l.ListIndex()"), -1);
  assert.equal(run("l.FirstElement(); l.DeleteElement(1); l.getData()"), 30);
  assert.equal(run("l.ClearList(); l.ListSize() + l.ListIndex()"), -1);
  assert.equal(run("l.FirstElement()"), 0);
});

test("list commands are found in any letter case, as the source writes them", () => {
  const { run } = loadFramework();
  assert.equal(run("var l = new cLinkedList(); l.addelement(); l.ADDELEMENT(); l.listsize()"), 2);
  assert.equal(run("l.FIRSTELEMENT(); l.Listindex()"), 0);
});

test("deleting during ForEach goes on with the element after the deleted one", () => {
  const { run } = loadFramework();
  const kept = run(`
    var l = new cLinkedList(); [1, 2, 3, 4].forEach(function (v) { l.AddElement(); l.setData(v); });
    l.ForEach_Init();
while (l.ForEach()) {
 if (l.getData() % 2 == 0) l.DeleteElement();
 }
    var kept = []; l.ForEach_Init(); while (l.ForEach()) kept.push(l.getData()); kept`);
  assert.deepEqual(Array.from(kept), [1, 3]);
});

test("reading a list without a current element is a clear error", () => {
  const { run } = loadFramework();
  assert.throws(() => run("new cLinkedList().getData()"), /no current element/);
  assert.throws(() => run("new cLinkedList().setData(1)"), /no current element/);
});

test("RandomizeList keeps every element and leaves none current", () => {
  const { run } = loadFramework();
  const items = run(`
    var l = new cLinkedList(); for (var i = 0; i < 20; i++) { l.AddElement(); l.setData(i); }
    cSort.RandomizeList(l);
    var out = []; l.ForEach_Init(); while (l.ForEach()) out.push(l.getData()); out`);
  assert.deepEqual(Array.from(items).sort((a, b) => a - b), [...Array(20).keys()]);
  assert.equal(run("cSort.RandomizeList(l); l.ListIndex()"), -1);
  // with a range, the elements outside it keep their places
  const ranged = run(`
    var m = new cLinkedList(); for (var i = 0; i < 20; i++) { m.AddElement(); m.setData(i); }
    cSort.RandomizeList(m, 5, 9);
    var out = []; m.ForEach_Init(); while (m.ForEach()) out.push(m.getData()); out`);
  const all = Array.from(ranged);
  assert.deepEqual(all.slice(0, 5).concat(all.slice(10)), [0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19]);
  assert.deepEqual(all.slice(5, 10).sort((a, b) => a - b), [5, 6, 7, 8, 9]);
});
