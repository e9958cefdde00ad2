'use strict';
// The page side of the server procedures in a real browser: the stubs that SplitServerCode
// writes call a localhost endpoint that answers as the CGI program would.
//   node stub_protocol_test.js PATH/TO/browser_stubpage
// Exit code 77 (skipped) when chromium is not installed.

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer } = require('./serve.js');
const { findChromium, openPage } = require('./chromium.js');

const JQUERY = '/usr/share/javascript/jquery/jquery.min.js';
const browser = findChromium();
if (!browser || !fs.existsSync(JQUERY)) {
  console.log(`skipped: ${browser ? 'no jQuery at ' + JQUERY : 'chromium not installed'}`);
  process.exit(77);
}
const stubpage = process.argv[2];
if (!stubpage || !fs.existsSync(stubpage)) {
  console.error('usage: node stub_protocol_test.js PATH/TO/browser_stubpage');
  process.exit(2);
}

// What the converter's later passes make of a stub, for this one shape: the head becomes a
// function, the local result a variable, the raw lines lose their comment mark, and
// "ProcedureReturn" returns. The client's other lines are not needed here and are left out.
function stubsToJavaScript(client) {
  const out = [];
  let inStub = false;
  let raw = false;
  for (const line of client.split('\n')) {
    const head = /^proceduredll(?:\.\w+)?\s*(\w+)\s*\(([^)]*)\)/i.exec(line.replace(/\t/g, ' '));
    if (head) {
      const params = head[2].split(',').map((p) => p.trim().split('.')[0]).filter(Boolean);
      out.push(`function ${head[1]}(${params.join(', ')}) {`);
      inStub = true;
    } else if (!inStub) {
      continue;
    } else if (line === 'TVL_Converter_Begin_Raw') {
      raw = true;
    } else if (line === 'TVL_Converter_End_Raw') {
      raw = false;
    } else if (raw) {
      out.push('  ' + line.replace(/^;/, ''));
    } else if (line === 'Protected ReturnValue.s') {
      out.push('  var ReturnValue = "";');
    } else if (line === 'ProcedureReturn ReturnValue') {
      out.push('  return ReturnValue;');
    } else if (/^endprocedure/i.test(line)) {
      out.push('}');
      inStub = false;
    }
  }
  return out.join('\n') + '\n';
}

// Calls each stub, noting whether "wait" was visible before, during and after the call, and
// posts what happened to the server.
const PROBE = `
window.onerror = function (message) { post({ error: String(message) }); };
function post(data) {
  var x = new XMLHttpRequest();
  x.open('POST', '/__report', false);
  x.send(JSON.stringify(data));
}
$(function () {
  var during = [];
  function waitShown() { return $('#wait').css('display') !== 'none'; }
  $(document).ajaxSend(function () { during.push(waitShown()); });
  function call(f) {
    var before = waitShown();
    during = [];
    var result = f();
    return { result: result, before: before, during: during, after: waitShown() };
  }
  post({
    add: call(function () { return Add('1', 'x y&z=%'); }),
    ping: call(function () { return Ping(); }),
    fail: call(function () { return Fail('no reason'); }),
  });
});
`;

// The CGI program's answers: dispatch on the lower-cased name, one value per parameter.
function endpoint(query) {
  const name = query.get('request') || '';
  switch (name.toLowerCase()) {
    case 'add':
      return { body: query.get('a') + query.get('b') };
    case 'ping':
      return { body: 'pong' };
    case 'fail':
      return { status: 500, statusText: 'Server Procedure Failed', body: query.get('Reason') };
    default:
      return { body: `unknown request: '${name}'` };
  }
}

test('server procedure stubs call the CGI endpoint from a real page', async (t) => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlen-browser-'));
  const server = await startServer({ root: site, files: { '/jquery.min.js': JQUERY }, endpoint });
  t.after(async () => {
    await server.close();
    fs.rmSync(site, { recursive: true, force: true });
  });

  const client = execFileSync(stubpage, [path.join(__dirname, 'fixtures', 'server_procedures.pb'), server.url + 'cgi'], {
    encoding: 'latin1',
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  fs.writeFileSync(path.join(site, 'stubs.js'), stubsToJavaScript(client));
  fs.writeFileSync(path.join(site, 'probe.js'), PROBE);
  fs.writeFileSync(
    path.join(site, 'index.html'),
    '<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n' +
      '<script src="jquery.min.js"></script>\n<script src="stubs.js"></script>\n<script src="probe.js"></script>\n' +
      '</head><body><div id="wait" style="display:none">Please wait...</div></body></html>\n',
  );

  const page = openPage(browser, server.url + 'index.html');
  let report;
  try {
    report = await server.nextReport(60000);
  } finally {
    await page.close();
  }
  assert.equal(report.error, undefined, `the page failed: ${report.error}`);

  await t.test('the response text is the result; "wait" is shown only during the call', () => {
    assert.deepEqual(report.add, { result: '1x y&z=%', before: false, during: [true], after: false });
    assert.deepEqual(report.ping, { result: 'pong', before: false, during: [true], after: false });
  });

  await t.test('a failing endpoint gives the status text, "/" and the error text', () => {
    assert.deepEqual(report.fail, { result: 'error/Server Procedure Failed', before: false, during: [true], after: false });
  });

  await t.test('one GET per call, with the name as written and one value per parameter', () => {
    const seen = server.requests.map((r) => [...r.query.entries()]);
    assert.deepEqual(seen, [
      [['request', 'Add'], ['a', '1'], ['b', 'x y&z=%']],
      [['request', 'Ping']],
      [['request', 'Fail'], ['Reason', 'no reason']],
    ]);
    assert.ok(server.requests.every((r) => r.method === 'GET' && r.path.startsWith('/cgi?request=')));
  });
});
