// The page's static server (scripts/web-server.js, as scripts/web starts it) on a folder of its
// own: addresses it cannot take, and places outside the folder, get their answer and leave it up;
// then the folder's files are served byte for byte.
//   node server_test.js
// The last line is "N passed, N failed"; the status is 1 when a request failed.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const SERVER = path.join(__dirname, '../../scripts/web-server.js');

// outside/ holds secret.txt and page/, the folder served: its page, a file, a folder, a link to
// the file and links out of the folder, to the secret and to outside/ itself.
const outside = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'pocketbf-server-')));
const page = path.join(outside, 'page');
const PAGE = '<!doctype html><title>page</title>\n';
const DATA = Buffer.from([0, 1, 2, 255, 10]);
fs.mkdirSync(path.join(page, 'sub'), { recursive: true });
fs.writeFileSync(path.join(page, 'index.html'), PAGE);
fs.writeFileSync(path.join(page, 'data.bin'), DATA);
fs.writeFileSync(path.join(outside, 'secret.txt'), 'secret\n');
fs.symlinkSync('data.bin', path.join(page, 'in.bin'));
fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(page, 'out.txt'));
fs.symlinkSync(outside, path.join(page, 'out'));

// Each path goes as written, in this order: the bad ones first, so that the good ones show the
// server outlived them.
const cases = [
  // No file: a NUL byte, escapes that are not UTF-8, an address that is not a path.
  ['/%00', 400],
  ['/index.html%00.png', 400],
  ['/%E0%A4%A', 400],
  ['/%FF', 400],
  ['*', 400],
  // Out of the folder by its name, or through a link; not a regular file; not there.
  ['/..%2f..%2fetc%2fpasswd', 403],
  ['/../secret.txt', 403],
  ['/out.txt', 404],
  ['/out/secret.txt', 404],
  ['/sub', 404],
  ['/sub/', 404],
  ['/missing.html', 404],
  // The folder's files, also through a link inside it; the query is no part of the name.
  ['/', 200, PAGE],
  ['/index.html?x=%00', 200, PAGE],
  ['/data.bin', 200, DATA],
  ['/in.bin', 200, DATA],
];

function get(url, wanted) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    const request = http.request({ hostname, port, path: wanted, agent: false }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode,
                                         body: Buffer.concat(parts) }));
    });
    request.on('error', reject);
    request.end();
  });
}

// Starts the server as scripts/web does; resolves to its address once it prints it.
function start() {
  const server = spawn(process.execPath, [SERVER, page], { stdio: ['ignore', 'pipe', 'inherit'] });
  const started = new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (part) => {
      out += part;
      const address = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (address) resolve(address[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server exited with status ${code}`)));
  });
  return { server, started };
}

async function main() {
  const { server, started } = start();
  let passed = 0, failed = 0;
  try {
    const url = await started;
    for (const [wanted, status, body] of cases) {
      let answer;
      try {
        answer = await get(url, wanted);
      } catch (error) {
        answer = { status: error.code || error.message, body: Buffer.alloc(0) };
      }
      const ok = answer.status === status && (!body || answer.body.equals(Buffer.from(body)));
      const got = body ? `${answer.status} ${JSON.stringify(String(answer.body))}` : answer.status;
      const want = body ? `${status} ${JSON.stringify(String(body))}` : status;
      console.log(ok ? `ok   ${wanted}: ${got}` : `FAIL ${wanted}: ${got}, wanted ${want}`);
      ok ? passed++ : failed++;
    }
  } finally {
    server.kill();
    fs.rmSync(outside, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error('pocketbf server test: ' + error.message);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
