// A static server for the page's folder on 127.0.0.1: `node scripts/web-server.js FOLDER [PORT]`
// serves it and prints its address (port 0, the default, takes a free one). The browser tests
// start it with serve().
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
                '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
                '.png': 'image/png' };

// Serves folder; resolves to { url, close } once it listens.
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let wanted;
    try {
      wanted = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch (error) { // an address that does not decode
      response.writeHead(400).end();
      return;
    }
    const file = path.join(root, wanted.endsWith('/') ? wanted + 'index.html' : wanted);
    // Nothing outside the folder is served, whatever the address says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const type = TYPES[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(bytes);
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
