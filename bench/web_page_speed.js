// The page's run speed against the native program's: each program pasted into the page's split
// editor and run with R in headless Chromium, timed from the key to the status line's "ended",
// against `pocketbf --run` of the same program (the start of the process taken off). The page
// shows its output on the console as it comes, --run writes it out: programs that print much
// measure the console too. Each page runs the program twice: its first run pays for what the
// engine compiles on first use, the second ("again", in a new session) runs what it made by then.
// Each figure is the median of RUNS.
//   node bench/web_page_speed.js PAGE_FOLDER NATIVE_POCKETBF RUNS PROGRAM...
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium } = require('../tests/web/chromium.js');
const { serve } = require('../scripts/web-server.js');

const [folder, native, runsText, ...programs] = process.argv.slice(2);
const runs = Number(runsText);

const median = (values) => values.sort((a, b) => a - b)[(values.length - 1) >> 1];

function nativeMs(file) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    execFileSync(native, ['--run', file], { stdio: ['ignore', 'ignore', 'inherit'] });
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return median(times);
}

// The code pasted into the editor of a session that has just begun (from the menu), once the
// status line counts all its commands: a paste goes on over frames, and a run started before its
// end would run part of the code.
async function pasteCode(page, code) {
  const commands = Math.min(999, [...code].filter((c) => '+-<>[].;'.includes(c)).length);
  await page.waitForFunction(() => /Edit Code/.test(document.getElementById('top-text').textContent));
  await page.keyboard.press('KeyA'); // Edit Code
  await page.waitForFunction(() => document.getElementById('top-text').textContent
    .includes('Brainf*ck Editor :'));
  await page.evaluate((text) => call.paste(text), code);
  await page.waitForFunction((count) => {
    const status = document.getElementById('status-text').textContent;
    return !/paste|ended/.test(status) && status.includes(`${count}/999`);
  }, {}, commands);
}

// One run with R, timed from the key to the status line's "ended" (an error after a minute).
function timedRun(page) {
  return page.evaluate(() => new Promise((done, fail) => {
    setTimeout(() => fail(new Error('no end of the run after a minute: ' +
                                    document.getElementById('status-text').textContent)), 60000);
    const status = document.getElementById('status-text');
    const start = performance.now();
    const watch = new MutationObserver(() => {
      if (/^ended|· ended|ended early/.test(status.textContent)) {
        watch.disconnect();
        done(performance.now() - start);
      }
    });
    watch.observe(status, { childList: true, characterData: true, subtree: true });
    document.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyW', key: 'w' }));
    setTimeout(() => document.dispatchEvent(new KeyboardEvent('keyup', { code: 'KeyW' })), 30);
  }));
}

// The medians of the code's run in a page just opened, and in a new session of the same page
// ("again"), whose engine has by then made its best code of the program's functions.
async function pageMs(browser, url, code) {
  const first = [], again = [];
  for (let i = 0; i < runs; i++) {
    // A context of its own each time: the page resumes the last session its browser keeps, which
    // would show the last program's run as ended before this one starts.
    const context = browser.createBrowserContext ? await browser.createBrowserContext()
                                                 : await browser.createIncognitoBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => Number(document.getElementById('screens').dataset.shown) > 0);
    await pasteCode(page, code);
    first.push(await timedRun(page));
    await page.evaluate(() => call.newSession('', ''));
    await pasteCode(page, code);
    again.push(await timedRun(page));
    await context.close();
  }
  return [median(first), median(again)];
}

async function main() {
  if (!folder || !native || !(runs > 0) || programs.length === 0) {
    console.error('usage: node web_page_speed.js PAGE_FOLDER NATIVE_POCKETBF RUNS PROGRAM...');
    process.exit(2);
  }
  const empty = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'pocketbf-')), 'empty.b');
  fs.writeFileSync(empty, '');
  const start = nativeMs(empty);
  const server = await serve(folder);
  const browser = await launchChromium();
  console.log('program           native-ms   page-ms   ratio  again-ms   ratio');
  try {
    for (const program of programs) {
      const n = Math.max(1, nativeMs(program) - start);
      const [p, a] = await pageMs(browser, server.url, fs.readFileSync(program, 'utf8'));
      console.log(`${path.basename(program).padEnd(16)} ${n.toFixed(0).padStart(10)} ` +
                  `${p.toFixed(0).padStart(9)} ${(p / n).toFixed(2).padStart(6)}x ` +
                  `${a.toFixed(0).padStart(9)} ${(a / n).toFixed(2).padStart(6)}x`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error('pocketbf page bench: ' + error.message);
  process.exit(1);
});
