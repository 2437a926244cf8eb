// A static server for the page's folder on 127.0.0.1: `node scripts/web-server.js FOLDER [PORT]`
// serves it and prints its address (port 0, the default, takes a free one). The browser tests
// start it with serve().
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
                '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// The file an address names in root, or the status to answer: 400 for an address that is not a
// path or does not decode (bad escapes, a NUL byte), 403 for one that leads out of the folder
// (which nothing outside the folder is served through, whatever the address says).
function wantedFile(root, address) {
  if (!address.startsWith('/')) return 400;
  let wanted;
  try {
    wanted = decodeURIComponent(address.split(/[?#]/)[0]);
  } catch (error) { // an escape that is not UTF-8
    return 400;
  }
  if (wanted.includes('\0')) return 400;
  const file = path.join(root, wanted.endsWith('/') ? wanted + 'index.html' : wanted);
  if (file !== root && !file.startsWith(root + path.sep)) return 403;
  return file;
}

// The bytes of file if it is a regular file whose real path, links followed, is in root's; else
// null. The file is checked as it is opened (without blocking on a pipe), not by its name again.
async function readInside(root, file) {
  let real, realRoot;
  try {
    [real, realRoot] = await Promise.all([fs.promises.realpath(file), fs.promises.realpath(root)]);
  } catch (error) { // missing, or a broken link
    return null;
  }
  if (!real.startsWith(realRoot + path.sep)) return null;
  const handle = await fs.promises.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK |
                                              fs.constants.O_NOFOLLOW).catch(() => null);
  if (!handle) return null;
  try {
    return (await handle.stat()).isFile() ? await handle.readFile() : null;
  } finally {
    await handle.close();
  }
}

async function answer(root, request, response) {
  const file = wantedFile(root, request.url);
  if (typeof file === 'number') {
    response.writeHead(file).end();
    return;
  }
  const bytes = await readInside(root, file);
  if (!bytes) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const type = TYPES[path.extname(file)] || 'application/octet-stream';
  response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(bytes);
}

// Serves folder; resolves to { url, close } once it listens. No request stops it: what fails in
// one (a file that cannot be read, a client gone mid-answer) ends that request alone.
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    request.on('error', () => {});
    response.on('error', () => {});
    answer(root, request, response).catch(() => {
      try {
        response.writeHead(500).end();
      } catch (error) { // the answer had begun
        response.destroy();
      }
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({ url, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('pocketbf: no page in ' + (folder || '(no folder given)') + '; build it with scripts/web --build');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then(({ url }) => {
    console.log(`pocketbf: the page is at ${url} (Ctrl+C ends the server)`);
  }, (error) => {
    console.error('pocketbf: cannot serve the page: ' + error.message);
    process.exit(2);
  });
}
