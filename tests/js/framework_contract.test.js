"use strict";
// What the converter relies on in the runtime folder: every row of framework.db has its
// member, the page has its markers and elements, the CGI template its placeholders.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { runtime, frameworkScripts, loadFramework } = require("./framework.js");

const sql = fs.readFileSync(path.join(runtime, "framework.sql"), "latin1");
const libraries = [...sql.matchAll(/INSERT INTO Libraries VALUES \('([^']*)', '([^']*)'\);/g)].map((m) => [m[1], m[2]]);
const constants = [...sql.matchAll(/INSERT INTO Constants VALUES \('([^']*)'\);/g)].map((m) => m[1]);

test("every Libraries row is a function of the object c + LibraryName", () => {
  const { run } = loadFramework();
  assert.equal(libraries.length, (sql.match(/INSERT INTO Libraries/g) || []).length);
  assert.ok(libraries.length > 40);
  for (const [library, name] of libraries)
    assert.equal(run(`typeof c${library}.${name}`), "function", `c${library}.${name}`);
  const has = (library, name) => libraries.some(([l, n]) => l === library && n === name);
  for (const name of ["Read", "Restore", "End"]) assert.ok(libraries.some(([, n]) => n === name), name);
  for (const name of ["AddMapElement", "FindMapElement", "MapKey", "MapSize"]) assert.ok(has("Map", name), name);
  // The list converter recognises RandomizeList only as "cSort.RandomizeList".
  assert.ok(has("Sort", "RandomizeList"));
  assert.ok(has("String", "Chr") && has("String", "Val"));
});

test("every Constants row is a number member of cConstants", () => {
  const { run } = loadFramework();
  assert.ok(constants.length > 0);
  for (const name of constants) assert.equal(run(`typeof cConstants.${name}`), "number", name);
});

test("index.html: the four markers, jQuery before the framework and the script, wait and debug", () => {
  const html = fs.readFileSync(path.join(runtime, "index.html"), "latin1");
  const at = (text) => html.indexOf(text);
  for (const marker of ["<!-- #JQueryUiCss# -->", "<!-- #JQueryJs# -->", "<!-- #JQueryUiJs# -->", '<script src="#application#"></script>'])
    assert.ok(at(marker) >= 0, marker);
  assert.ok(at("<!-- #JQueryJs# -->") < at('<script src="js/'));
  assert.ok(at('<script src="js/') < at('<script src="#application#">'));
  assert.match(html, /<div id="wait" style="display: none">/);
  assert.match(html, /<pre id="debug"><\/pre>/);
  assert.deepEqual(frameworkScripts().slice(0, 1), ["js/core.js"]);
  for (const file of frameworkScripts()) assert.ok(fs.existsSync(path.join(runtime, file)), file);
});

test("the CGI template has both placeholder lines and what the dispatch block calls", () => {
  const pb = fs.readFileSync(path.join(runtime, "CGI", "cgitemplate.pb"), "latin1");
  const lines = pb.split(/\r?\n/);
  assert.ok(lines.includes("; ### Tavlen ServerCode ###"));
  assert.ok(lines.includes("; ### Tavlen RequestSelect ###"));
  assert.match(pb, /^Global HTTP\./m);
  assert.match(pb, /^Global Request\.s$/m);
  assert.match(pb, /^Procedure HTTP_Content\(\*\w+\.\w+, \w+\.s\)$/m);
  assert.match(pb, /^Procedure\.s GetValue\(\w+\.s\)$/m);
  assert.match(pb, /^Request = LCase\(/m);
  // The procedures come before the dispatch block, which comes after Request is read.
  assert.ok(pb.indexOf("; ### Tavlen ServerCode ###") < pb.indexOf("Request = LCase("));
  assert.ok(pb.indexOf("Request = LCase(") < pb.indexOf("; ### Tavlen RequestSelect ###"));
});
