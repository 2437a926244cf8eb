// What the page's browser tests share: the screens as the page keeps them in text, a wait for what
// they show, keys pressed for a frame, and the run of a table of tests, each on a static server of
// its own and in a fresh browser context, whose server it stops at the end.
'use strict';
const path = require('path');
const { launchChromium } = require('./chromium.js');
const { serve } = require('../../scripts/web-server.js');

const WAIT = { timeout: 10000 };

const screens = (page) => page.evaluate(() => ({
  top: document.getElementById('top-text').textContent,
  bottom: document.getElementById('bottom-text').textContent,
  status: document.getElementById('status-text').textContent,
  shown: Number(document.getElementById('screens').dataset.shown || 0),
}));

async function until(page, test, what) {
  const deadline = Date.now() + WAIT.timeout;
  for (;;) {
    const now = await screens(page);
    if (test(now)) return now;
    if (Date.now() > deadline) throw new Error(`waited for ${what}; the screens show:\n` +
                                               now.top + now.bottom + now.status);
    await new Promise((done) => setTimeout(done, 20));
  }
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const check = (ok, what) => { if (!ok) throw new Error(what); };
const inEditor = (now) => now.top.includes('Brainf*ck Editor :');
const topRow = (now, row) => now.top.split('\n')[row];

// A frame's work: a key held over a frame or two, then let go.
async function press(page, code) {
  await page.keyboard.down(code);
  await sleep(50);
  await page.keyboard.up(code);
  await sleep(50);
}

async function openEditor(page) {
  await press(page, 'KeyA'); // the menu's first entry: Edit Code
  await until(page, inEditor, 'the editor');
}

// Each test(page, server) of tests whose name holds POCKETBF_WEB_TESTS's words, on folder's page
// once it shows its first picture: `setUp`'s functions run in each document before the page's.
// A failed test leaves its page's picture in artifacts/failed.png. The last line printed is
// "N passed, N failed"; the status is 1 when a test failed.
async function runTests(tests, { folder, artifacts, setUp = [] }) {
  const browser = await launchChromium();
  let passed = 0, failed = 0;
  try {
    const only = process.env.POCKETBF_WEB_TESTS || '';
    for (const [name, test] of Object.entries(tests))
      if (name.includes(only)) (await runTest(browser, name, test, folder, artifacts, setUp)) ? passed++ : failed++;
  } finally {
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

async function runTest(browser, name, test, folder, artifacts, setUp) {
  const server = await serve(folder);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.setViewport({ width: 1280, height: 1100 });
    for (const script of setUp) await page.evaluateOnNewDocument(script);
    await page.goto(server.url);
    await until(page, (s) => s.shown > 0, 'the first picture');
    await test(page, server);
    check(errors.length === 0, 'the page threw: ' + errors.join('; '));
    console.log(`ok: ${name}`);
    return true;
  } catch (error) {
    console.log(`FAILED: ${name}\n  ${error.message.replace(/\n/g, '\n  ')}`);
    await page.screenshot({ path: path.join(artifacts, 'failed.png') }).catch(() => {});
    return false;
  } finally {
    await context.close();
    await server.close();
  }
}

module.exports = { WAIT, screens, until, sleep, check, inEditor, topRow, press, openEditor, runTests };
