'use strict';
// Debian's chromium, headless, with a fresh profile for every page and nothing that talks to
// the network on its own.
//
//   const browser = findChromium();          // null when none is installed
//   const page = openPage(browser, url);      // runs until page.close()
// A page tells what it did by posting to the test server (serve.js, "/__report").

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
];

// The browser's path: $CHROMIUM when set, else the first of Debian's names that exists.
function findChromium() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'].filter(Boolean);
  return candidates.find((c) => fs.existsSync(c)) || null;
}

function start(browser, extra, url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlen-chromium-'));
  const child = spawn(browser, [...FLAGS, `--user-data-dir=${profile}`, ...extra, url], {
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true, // its own process group, so that its helper processes end with it
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (c) => (stdout += c));
  child.stderr.on('data', (c) => (stderr += c));
  const ended = new Promise((resolve) => {
    child.on('error', (error) => resolve({ code: -1, error }));
    child.on('exit', (code, signal) => resolve({ code, signal }));
  }).then((result) => {
    signal(child, 'SIGKILL'); // helpers that outlived the browser
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch {
      // a profile left in the temporary folder is no failure of the page
    }
    return { ...result, stdout, stderr };
  });
  return { child, ended };
}

// Signals the browser's process group (it was started as its leader).
function signal(child, name) {
  try {
    process.kill(-child.pid, name);
  } catch {
    // the group has ended already
  }
}

// Opens url in a headless browser that runs until close() (which gives its output).
function openPage(browser, url) {
  const { child, ended } = start(browser, [], url);
  return {
    ended,
    close() {
      signal(child, 'SIGTERM');
      const force = setTimeout(() => signal(child, 'SIGKILL'), 5000);
      return ended.finally(() => clearTimeout(force));
    },
  };
}

module.exports = { findChromium, openPage, FLAGS };
