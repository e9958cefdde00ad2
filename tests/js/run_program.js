// node run_program.js SYSTEM_FOLDER SCRIPT: runs a converted script on the framework of a
// runtime folder, in the order index.html loads it, with a stand-in for jQuery's ready
// handler; prints what cDebugger.Debug appended to the page's debug element.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const [system, script] = process.argv.slice(2);
const debug = { textContent: "", appendChild(node) { this.textContent += node.data; } };
const document = {
  getElementById: (id) => (id === "debug" ? debug : null),
  createTextNode: (data) => ({ data }),
};
const $ = (x) => (typeof x === "function" ? x() : { ready: (f) => f(), show() {}, hide() {} });
const context = vm.createContext({ document, $ });
const html = fs.readFileSync(path.join(system, "index.html"), "latin1");
for (const m of html.matchAll(/<script src="(js\/[^"]+)"><\/script>/g))
  vm.runInContext(fs.readFileSync(path.join(system, m[1]), "latin1"), context, { filename: m[1] });
let ended = "";
try {
  vm.runInContext(fs.readFileSync(script, "latin1"), context, { filename: path.basename(script) });
} catch (e) {
  if (!(e instanceof context.TVL_EndOfProgram)) throw e;
  ended = "(End)\n";
}
process.stdout.write(debug.textContent + ended);
