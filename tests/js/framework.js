// Loads the JavaScript framework from the runtime folder into a fresh context, the files in
// the order in which index.html loads them, with a page that has the element "debug".
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const runtime = path.join(__dirname, "..", "..", "runtime");

function frameworkScripts() {
  const html = fs.readFileSync(path.join(runtime, "index.html"), "latin1");
  return [...html.matchAll(/<script src="(js\/[^"]+)"><\/script>/g)].map((m) => m[1]);
}

function loadFramework() {
  const debug = { textContent: "", appendChild(node) { this.textContent += node.data; } };
  const document = {
    getElementById: (id) => (id === "debug" ? debug : null),
    createTextNode: (data) => ({ data }),
  };
  const context = vm.createContext({ document });
  for (const file of frameworkScripts())
    vm.runInContext(fs.readFileSync(path.join(runtime, file), "latin1"), context, { filename: file });
  return {
    // Runs generated code in the page's global scope and gives its last value.
    run: (code) => vm.runInContext(code, context),
    debugText: () => debug.textContent,
    context,
  };
}

module.exports = { runtime, frameworkScripts, loadFramework };
