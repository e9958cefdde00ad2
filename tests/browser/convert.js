'use strict';
// Converts a PureBasic source with the built Tavlen in a sandbox, so that a browser test can
// serve the result:
//
//   const app = convert({ appDir, source, profile: { cgiaddress: url + 'cgi' } });
//   ... serve app.site (the profile's server path) ...
//   app.cleanup();
//
// The sandbox is a temporary folder with its own HOME, XDG_CONFIG_HOME and TMPDIR; a program
// folder with copies of Tavlen, framework.db and system/ and doubles for Kestrel and Osprey
// (the source names its profile, so neither is needed); Tavlen.ini with one profile
// "browser" (or profileName) whose server path is site/; a compiler double that passes the syntax check and
// "builds" the CGI program as an empty file; and an xdg-open that opens nothing.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function script(file, body) {
  fs.writeFileSync(file, '#!/bin/sh\n' + body);
  fs.chmodSync(file, 0o755);
}

// profile: values for the keys of profile "browser"; the jQuery tags default to the local copy
// of jQuery (served as "jquery.min.js") and no jQuery UI, so that nothing is fetched.
function convert({ appDir, source, profile = {}, profileName = 'browser', compiler = null }) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlen-browser-'));
  const app = path.join(root, 'app');
  const site = path.join(root, 'site') + '/';
  const userFolder = path.join(root, 'config', 'varnekstudio', 'Tavlen');
  for (const dir of [app, site, userFolder, path.join(root, 'home'), path.join(root, 'tmp'), path.join(root, 'bin')])
    fs.mkdirSync(dir, { recursive: true });

  fs.copyFileSync(path.join(appDir, 'Tavlen'), path.join(app, 'Tavlen'));
  fs.chmodSync(path.join(app, 'Tavlen'), 0o755);
  fs.copyFileSync(path.join(appDir, 'framework.db'), path.join(app, 'framework.db'));
  fs.cpSync(path.join(appDir, 'system'), path.join(app, 'system'), { recursive: true });
  script(path.join(app, 'Kestrel'), 'exit 0\n');
  script(path.join(app, 'Osprey'), 'exit 0\n');
  script(path.join(root, 'bin', 'xdg-open'), 'exit 0\n');
  const pbcompiler = path.join(root, 'pbcompiler');
  script(pbcompiler, compiler || 'if [ "$1" = "/CHECK" ]; then exit 0; fi\n: > "$3"\nexit 0\n');

  const keys = {
    applicationname: 'app',
    serverpath: site,
    cgifilename: path.join(site, 'app.cgi'),
    cgiaddress: '',
    jqueryuicss: '<!-- no jQuery UI -->',
    jqueryjs: '<script src="jquery.min.js"></script>',
    jqueryuijs: '<!-- no jQuery UI -->',
    ...profile,
  };
  const ini = [`[profile:${profileName}]`, ...Object.entries(keys).map(([k, v]) => `${k} = ${v}`)].join('\r\n') + '\r\n';
  fs.writeFileSync(path.join(userFolder, 'Tavlen.ini'), ini, 'latin1');
  const sourceFile = path.join(root, 'main.pb');
  fs.writeFileSync(sourceFile, source, 'latin1');

  const run = spawnSync(path.join(app, 'Tavlen'), [sourceFile], {
    cwd: root,
    input: '',
    encoding: 'latin1',
    timeout: 60000,
    env: {
      PATH: `${path.join(root, 'bin')}:${process.env.PATH || '/usr/bin:/bin'}`,
      HOME: path.join(root, 'home'),
      XDG_CONFIG_HOME: path.join(root, 'config'),
      TMPDIR: path.join(root, 'tmp'),
      LANG: 'C',
      PB_TOOL_Compiler: pbcompiler,
    },
  });
  return {
    root,
    site,
    sourceFolder: root + '/',
    stdout: run.stdout || '',
    status: run.status,
    cleanup() {
      fs.rmSync(root, { recursive: true, force: true });
    },
  };
}

module.exports = { convert };
