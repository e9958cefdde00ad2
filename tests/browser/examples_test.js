'use strict';
// The example programs in a real browser: each examples/NAME.pb is converted by the built
// Tavlen into its own output folder, served from localhost and opened in headless chromium;
// the lines the page shows as Debug output must be those of examples/NAME.expected, and no
// JavaScript error may occur. One page is also taken as a screenshot, which must show the
// Debug output.
//   node examples_test.js APPDIR EXAMPLESDIR
// Exit code 77 (skipped) when chromium is not installed.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer } = require('./serve.js');
const { findChromium, openPage, FLAGS } = require('./chromium.js');
const { convert } = require('./convert.js');
const { readPng } = require('./png.js');

const JQUERY = '/usr/share/javascript/jquery/jquery.min.js';
const browser = findChromium();
if (!browser || !fs.existsSync(JQUERY)) {
  console.log(`skipped: ${browser ? 'no jQuery at ' + JQUERY : 'chromium not installed'}`);
  process.exit(77);
}
const [appDir, examplesDir] = process.argv.slice(2);
if (!appDir || !fs.existsSync(path.join(appDir, 'Tavlen')) || !examplesDir || !fs.existsSync(examplesDir)) {
  console.error('usage: node examples_test.js APPDIR EXAMPLESDIR');
  process.exit(2);
}

// Put in front of everything else in the page's head: notes every error of the page (End's
// own way of stopping excepted) and posts what the page shows, once, after the program ran.
const PROBE_START = `<script>
var TVL_Test = { errors: [], sent: false };
window.addEventListener('error', function (event) {
  if (typeof TVL_EndOfProgram === 'function' && event.error instanceof TVL_EndOfProgram) return;
  TVL_Test.errors.push(String(event.message) + ' (' + event.filename + ':' + event.lineno + ')');
});
TVL_Test.report = function () {
  if (TVL_Test.sent) return;
  TVL_Test.sent = true;
  var pre = document.getElementById('debug');
  var box = pre ? pre.getBoundingClientRect() : null;
  var note = document.getElementById('note');
  var x = new XMLHttpRequest();
  x.open('POST', '/__report', false);
  x.send(JSON.stringify({
    debug: pre ? pre.textContent : null,
    errors: TVL_Test.errors,
    title: document.title,
    note: note ? note.textContent : null,
    box: box && { left: box.left, top: box.top, width: box.width, height: box.height }
  }));
};
// Should jQuery never call the program, the page still reports what it has.
window.addEventListener('load', function () { setTimeout(TVL_Test.report, 3000); });
</script>`;

// Put after the program's script: its ready handler runs after the program's own (jQuery
// calls them in the order they were given), and the pause lets errors thrown there arrive.
const PROBE_END = `<script>
$(function () { $(document).ready(function () { setTimeout(TVL_Test.report, 200); }); });
</script>`;

// What one example needs besides its expected lines: checks of what its raw JavaScript did.
const EXTRA = {
  raw(report) {
    assert.equal(report.title, 'Welcome page');
    assert.equal(report.note, 'Written by raw JavaScript for Ann');
  },
};

function lines(text) {
  const all = text.split('\n');
  if (all[all.length - 1] === '') all.pop();
  return all;
}

const examples = fs
  .readdirSync(examplesDir)
  .filter((f) => f.endsWith('.pb') && fs.existsSync(path.join(examplesDir, f.replace(/\.pb$/, '.expected'))))
  .map((f) => f.replace(/\.pb$/, ''))
  .sort();

// Writes probe.html, the page with the probe around the program's script, opens it and gives
// the page's report.
async function probe(server, app, script) {
  const html = fs.readFileSync(path.join(app.site, 'index.html'), 'latin1');
  assert.ok(html.includes(`<script src="${script}"></script>`), html);
  const probed = html
    .replace('<head>', '<head>\n' + PROBE_START)
    .replace(`<script src="${script}"></script>`, (tag) => tag + '\n' + PROBE_END);
  fs.writeFileSync(path.join(app.site, 'probe.html'), probed, 'latin1');
  const page = openPage(browser, server.url + 'probe.html');
  try {
    return await server.nextReport(60000);
  } finally {
    await page.close();
  }
}

// Converts one example into its own output folder with the profile it names.
function convertExample(name) {
  const source = fs.readFileSync(path.join(examplesDir, name + '.pb'), 'latin1');
  const named = /TVL_Converter_SetProfile\s*"([^"]*)"/i.exec(source);
  const app = convert({ appDir, source, profileName: named ? named[1] : 'browser', profile: { applicationname: name } });
  assert.match(app.stdout, /Ready :-\)/, app.stdout);
  assert.doesNotMatch(app.stdout, /Press return/, app.stdout);
  return app;
}

// Three pages at a time: each has its own output folder, server and browser.
test('the examples show the Debug lines PureBasic prints, without errors', { concurrency: 3 }, async (t) => {
  assert.ok(examples.length >= 10, `examples found: ${examples.join(', ')}`);
  const runs = examples.map((name) =>
    t.test(name, async () => {
      const app = convertExample(name);
      const server = await startServer({ root: app.site, files: { '/jquery.min.js': JQUERY } });
      try {
        const report = await probe(server, app, name + '.js');
        assert.deepEqual(report.errors, []);
        const expected = lines(fs.readFileSync(path.join(examplesDir, name + '.expected'), 'utf8'));
        assert.deepEqual(lines(report.debug), expected);
        if (EXTRA[name]) EXTRA[name](report);
      } finally {
        await server.close();
        app.cleanup();
      }
    }),
  );
  await Promise.all(runs);
});

// Runs chromium once to take a screenshot of url, window size w x h.
function screenshot(url, file, w, h) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlen-chromium-'));
  const args = [...FLAGS, `--user-data-dir=${profile}`, '--hide-scrollbars', '--force-device-scale-factor=1',
    `--window-size=${w},${h}`, '--virtual-time-budget=5000', `--screenshot=${file}`, url];
  return new Promise((resolve) => {
    const child = spawn(browser, args, { stdio: 'ignore', detached: true });
    const timer = setTimeout(() => process.kill(-child.pid, 'SIGKILL'), 60000);
    child.on('exit', (code) => {
      clearTimeout(timer);
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // every helper has ended
      }
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
      resolve(code);
    });
  });
}

test('a screenshot of a converted page shows its Debug output', async (t) => {
  const app = convertExample('hello');
  const server = await startServer({ root: app.site, files: { '/jquery.min.js': JQUERY } });
  t.after(async () => {
    await server.close();
    app.cleanup();
  });
  // Where the page puts the Debug output, as the page itself reports it.
  const report = await probe(server, app, 'hello.js');
  assert.deepEqual(report.errors, []);
  assert.equal(lines(report.debug).length, 7);

  const file = path.join(process.env.TAVLEN_SCREENSHOT_DIR || app.root, 'hello.png');
  await screenshot(server.url + 'index.html', file, 800, 600);
  const image = readPng(fs.readFileSync(file));
  assert.equal(image.width, 800);
  assert.equal(image.height, 600);

  // Text is dark pixels on the light box: the debug box must hold many of them, spread over
  // its seven lines, and the page outside the box almost none (it has no other text).
  const { left, top, width, height } = report.box;
  let inside = 0;
  let outside = 0;
  const rows = new Set();
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const [r, g, b] = image.pixel(x, y);
      if (r + g + b >= 300) continue;
      if (x >= left && x < left + width && y >= top && y < top + height) {
        inside++;
        rows.add(y);
      } else {
        outside++;
      }
    }
  }
  assert.ok(inside > 400, `dark pixels in the debug box: ${inside}`);
  assert.ok(rows.size > 7 * 5, `rows with text in the debug box: ${rows.size}`);
  assert.ok(outside < inside / 10, `dark pixels outside the debug box: ${outside}`);
});

test('an error in a converted program reaches the test', async (t) => {
  const app = convert({
    appDir,
    source: 'TVL_Converter_SetProfile "browser"\r\nDebug "before"\r\nNoSuchProcedure()\r\nDebug "after"\r\n',
  });
  const server = await startServer({ root: app.site, files: { '/jquery.min.js': JQUERY } });
  t.after(async () => {
    await server.close();
    app.cleanup();
  });
  assert.match(app.stdout, /Ready :-\)/, app.stdout);
  const report = await probe(server, app, 'app.js');
  assert.equal(report.errors.length, 1, report.errors.join('\n'));
  assert.match(report.errors[0], /NoSuchProcedure is not defined/);
  assert.deepEqual(lines(report.debug), ['before']);
});
