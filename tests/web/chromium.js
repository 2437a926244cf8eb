// Headless Chromium for the page's tests and bench, driven by puppeteer-core: the browser named by
// POCKETBF_CHROMIUM, else the first chromium on PATH. Started with a profile of its own and without
// its background traffic; without its sandbox only as root, where it will not start with it.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function findChromium() {
  if (process.env.POCKETBF_CHROMIUM) return process.env.POCKETBF_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(folder, name);
      if (folder && fs.existsSync(file)) return file;
    }
  throw new Error('no chromium on PATH: install it (scripts/install-deps web-tests) or set ' +
                  'POCKETBF_CHROMIUM');
}

// Driven over a pipe, not a WebSocket: the browser ends when the pipe's other end closes, also
// when Node is killed. Its profile is removed when it is closed.
async function launchChromium() {
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pocketbf-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true,
                                           pipe: true, userDataDir: profile });
  // The pipe the messages go to the browser by: puppeteer-core listens for its errors on the
  // other pipe, so a message sent as the browser ends (in its close) would be an unhandled EPIPE
  // that takes Node down after every test has passed. The connection sees the end on the pipe
  // it reads.
  browser.process().stdio[3].on('error', () => {});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

module.exports = { launchChromium };
