'use strict';
// A tiny HTTP server for the browser tests, on the loopback address only: it serves one folder,
// a few extra files by URL path (jQuery from the system's copy, say), a test endpoint that plays
// the CGI program, and "/__report", where a page posts what it did.
//
//   const server = await startServer({ root, files: { '/jquery.min.js': path }, endpoint });
//   ... open server.url + 'index.html' ...
//   const report = await server.nextReport(10000);
//   await server.close();
//
// The folder can be set later (server.root = folder), for pages made after the server's address
// is known. endpoint(query, request) answers a request to "/cgi" with { status, statusText, body };
// query is the parsed query string (URLSearchParams). Every request to "/cgi" is kept in
// server.requests as { method, path, query: URLSearchParams }.

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

// Pages, scripts and style sheets go out without a charset, as a plain web server sends
// them: the page's own declaration then decides (index.html declares ISO-8859-1, the
// converter writes the script in it), and its scripts inherit it.
const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png',
  '.gif': 'image/gif',
  '.jpg': 'image/jpeg',
  '.txt': 'text/plain; charset=utf-8',
};

function contentType(file) {
  return TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

// The file below root that an URL path names, or null when it would leave root.
function resolveBelow(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const full = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  const base = path.resolve(root);
  return full === base || full.startsWith(base + path.sep) ? full : null;
}

function startServer({ root = null, files = {}, endpoint = null, host = '127.0.0.1', port = 0 } = {}) {
  const requests = [];
  const reports = [];
  const waiting = [];

  function deliver(report) {
    const next = waiting.shift();
    if (next) next(report);
    else reports.push(report);
  }

  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    if (url.pathname === '/__report' && req.method === 'POST') {
      const chunks = [];
      req.on('data', (c) => chunks.push(c));
      req.on('end', () => {
        const text = Buffer.concat(chunks).toString('utf8');
        let report;
        try {
          report = JSON.parse(text);
        } catch {
          report = { unparsed: text };
        }
        res.writeHead(204);
        res.end();
        deliver(report);
      });
      return;
    }
    if (url.pathname === '/cgi' && endpoint) {
      requests.push({ method: req.method, path: req.url, query: url.searchParams });
      const answer = endpoint(url.searchParams, req);
      res.writeHead(answer.status || 200, answer.statusText || undefined, {
        'Content-Type': 'text/plain; charset=utf-8',
        'Cache-Control': 'no-store',
      });
      res.end(answer.body || '');
      return;
    }
    const file = Object.prototype.hasOwnProperty.call(files, url.pathname)
      ? files[url.pathname]
      : root && resolveBelow(root, url.pathname === '/' ? '/index.html' : url.pathname);
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': contentType(file), 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });

  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({
        url: `http://${host}:${address.port}/`,
        port: address.port,
        requests,
        // The served folder; may be set once the server runs (null serves no folder).
        get root() {
          return root;
        },
        set root(folder) {
          root = folder;
        },
        // The next report a page posts; rejects after timeoutMs.
        nextReport(timeoutMs) {
          if (reports.length) return Promise.resolve(reports.shift());
          return new Promise((ok, fail) => {
            const timer = setTimeout(() => {
              const i = waiting.indexOf(take);
              if (i >= 0) waiting.splice(i, 1);
              fail(new Error(`no report from the page within ${timeoutMs} ms`));
            }, timeoutMs);
            function take(report) {
              clearTimeout(timer);
              ok(report);
            }
            waiting.push(take);
          });
        },
        close() {
          return new Promise((ok) => {
            server.closeAllConnections();
            server.close(() => ok());
          });
        },
      });
    });
  });
}

module.exports = { startServer };

// Standalone: node serve.js FOLDER [PORT] serves a folder (no endpoint) until stopped.
if (require.main === module) {
  const root = process.argv[2] || '.';
  const port = Number(process.argv[3] || 8080);
  startServer({ root, port, files: { '/jquery.min.js': '/usr/share/javascript/jquery/jquery.min.js' } }).then((s) =>
    console.log(`serving ${path.resolve(root)} at ${s.url}`),
  );
}
