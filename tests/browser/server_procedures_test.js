'use strict';
// Server procedures in a real browser: a source with three ProcedureDLL procedures is converted
// by the built Tavlen, and its page calls them through a localhost endpoint that answers as
// the CGI program would.
//   node server_procedures_test.js APPDIR      (APPDIR: the built program folder)
// Exit code 77 (skipped) when chromium is not installed.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startServer } = require('./serve.js');
const { findChromium, openPage } = require('./chromium.js');
const { convert } = require('./convert.js');

const JQUERY = '/usr/share/javascript/jquery/jquery.min.js';
const browser = findChromium();
if (!browser || !fs.existsSync(JQUERY)) {
  console.log(`skipped: ${browser ? 'no jQuery at ' + JQUERY : 'chromium not installed'}`);
  process.exit(77);
}
const appDir = process.argv[2];
if (!appDir || !fs.existsSync(path.join(appDir, 'Tavlen'))) {
  console.error('usage: node server_procedures_test.js APPDIR (the folder of the built Tavlen)');
  process.exit(2);
}

// Loaded after the application's script: notes whether "wait" is visible once the page is
// parsed and whenever a request goes out; the application's last line, a raw call of
// TVL_TestReport, posts that and its Debug lines.
const PROBE = `
window.onerror = function (message) { post({ error: String(message) }); };
function post(data) {
  var x = new XMLHttpRequest();
  x.open('POST', '/__report', false);
  x.send(JSON.stringify(data));
}
function waitShown() { return $('#wait').length === 1 && $('#wait').css('display') !== 'none'; }
var waitAtStart = null;
var waitDuringCalls = [];
document.addEventListener('DOMContentLoaded', function () { waitAtStart = waitShown(); });
$(document).ajaxSend(function () { waitDuringCalls.push(waitShown()); });
function TVL_TestReport() {
  post({ debug: cDebugger.Lines, waitAtStart: waitAtStart, waitDuringCalls: waitDuringCalls, waitAtEnd: waitShown() });
}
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
      return { status: 500, statusText: 'Server Procedure Failed', body: query.get('Reason$') };
    default:
      return { body: `unknown request: '${name}'` };
  }
}

test('a converted page calls its server procedures over HTTP', async (t) => {
  let app = null;
  const server = await startServer({ root: null, files: { '/jquery.min.js': JQUERY }, endpoint });
  t.after(async () => {
    await server.close();
    if (app) app.cleanup();
  });

  app = convert({
    appDir,
    source: fs.readFileSync(path.join(__dirname, 'fixtures', 'server_procedures.pb'), 'latin1'),
    profile: { cgiaddress: server.url + 'cgi' },
  });
  assert.match(app.stdout, /Ready :-\)/, app.stdout);
  assert.doesNotMatch(app.stdout, /Press return/, app.stdout);
  server.root = app.site;

  const page = path.join(app.site, 'index.html');
  const html = fs.readFileSync(page, 'latin1');
  assert.match(html, /<script src="app\.js"><\/script>/);
  fs.writeFileSync(path.join(app.site, 'probe.js'), PROBE);
  fs.writeFileSync(page, html.replace('</head>', '<script src="probe.js"></script>\n</head>'), 'latin1');

  const tab = openPage(browser, server.url + 'index.html');
  let report;
  try {
    report = await server.nextReport(60000);
  } finally {
    await tab.close();
  }
  assert.equal(report.error, undefined, `the page failed: ${report.error}`);

  await t.test('each call returns the response text, or the status text, "/" and the error text', () => {
    assert.deepEqual(report.debug, ['1x y&z=%', 'pong', 'error/Server Procedure Failed']);
  });

  await t.test('"wait" is shown during each call and hidden again', () => {
    assert.deepEqual(report, { ...report, waitAtStart: false, waitDuringCalls: [true, true, true], waitAtEnd: false });
  });

  await t.test('one GET per call, with the name as written and one value per parameter', () => {
    assert.deepEqual(
      server.requests.map((r) => [r.method, [...r.query.entries()]]),
      [
        ['GET', [['request', 'Add'], ['a', '1'], ['b', 'x y&z=%']]],
        ['GET', [['request', 'Ping']]],
        // a string parameter written with "$" keeps it in its key
        ['GET', [['request', 'Fail'], ['Reason$', 'no reason']]],
      ],
    );
    assert.ok(server.requests.every((r) => r.path.startsWith('/cgi?request=')));
  });

  await t.test('the CGI source was written beside the source and built', () => {
    const cgi = fs.readFileSync(path.join(app.sourceFolder, 'tempcgi.pb'), 'latin1');
    assert.match(cgi, /\tCase "add"\r\n\t\tHTTP_Content\(@HTTP, Add\( GetValue\("a"\),  GetValue\("b"\)\)\)\r\n/);
    assert.match(cgi, /\tCase "ping"\r\n\t\tHTTP_Content\(@HTTP, Ping\(\)\)\r\n/);
    assert.ok(fs.existsSync(path.join(app.site, 'app.cgi')));
  });
});
