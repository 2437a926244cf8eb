// The page in headless Chromium: each test serves the page's folder on 127.0.0.1 itself, opens it
// in a fresh browser context and stops its server at the end.
//   node browser_test.js PAGE_FOLDER NATIVE_POCKETBF ARTIFACT_FOLDER
// The native program gives what the page must show: the headless dump and PNG of the same frame.
// The last line is "N passed, N failed"; the status is 1 when a test failed. POCKETBF_WEB_TESTS
// picks tests by a part of their names.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { WAIT, screens, until, sleep, check, inEditor, topRow, press, openEditor, runTests } =
  require('./page_harness.js');

const [pageFolder, nativePocketbf, artifacts] = process.argv.slice(2);

// The native headless program's dump of a script, as rows, and its PNG of the same frame.
function nativeDump(script) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pocketbf-native-'));
  const file = path.join(folder, 'page.script');
  fs.writeFileSync(file, script);
  const text = execFileSync(nativePocketbf, ['--script', file, '--png', folder]).toString();
  const parts = text.split(/^=== .*\n/m).slice(1); // top rows, bottom rows
  const png = fs.readdirSync(folder).find((name) => name.endsWith('.png'));
  return { top: parts[0], bottom: parts[1], png: fs.readFileSync(path.join(folder, png)) };
}

const tests = {
  async 'the first page shows what the native program shows, cell for cell and pixel for pixel'(page) {
    const native = nativeDump('- *30\ndump\n');
    const now = await until(page, (s) => s.top === native.top && s.bottom === native.bottom,
                            'the text of the native dump');
    check(now.status.includes('F1 keys'), 'the status line names the legend\'s key');
    const differ = await page.evaluate(async (pngBase64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + pngBase64;
      await image.decode();
      const expected = document.createElement('canvas');
      expected.width = image.width;
      expected.height = image.height;
      const context = expected.getContext('2d');
      context.drawImage(image, 0, 0);
      const want = context.getImageData(0, 0, image.width, image.height).data;
      const canvas = document.getElementById('screens');
      const scale = Number(canvas.dataset.scale);
      const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let differing = 0;
      for (let y = 0; y < image.height; y++)
        for (let x = 0; x < image.width; x++) // each pixel's middle, at the page's scale
          for (let c = 0; c < 3; c++) {
            const at = ((y * scale + (scale >> 1)) * canvas.width + x * scale + (scale >> 1)) * 4;
            if (have[at + c] !== want[(y * image.width + x) * 4 + c]) { differing++; break; }
          }
      return differing;
    }, native.png.toString('base64'));
    check(differ === 0, `${differ} pixels differ from the renderer's`);
  },

  async 'a program typed with keys runs and prints'(page) {
    await openEditor(page);
    await page.keyboard.type('+++;'); // typed characters are their commands
    await until(page, (s) => s.top.includes('+++;'), 'the code typed');
    await press(page, 'KeyW'); // R runs
    await until(page, (s) => s.top.includes(' 3 '), 'the run\'s output');
  },

  async 'a run in fullscreen from the menu shows its output until A'(page) {
    await openEditor(page);
    await page.keyboard.type('++++++++[>++++++++<-]>+.;');
    await until(page, (s) => s.top.includes('<-]>+.;'), 'the code typed');
    await press(page, 'KeyM'); // Start: the menu
    await until(page, (s) => s.top.includes('> Edit Code'), 'the menu');
    for (const key of ['KeyG', 'KeyG', 'KeyA']) await press(page, key); // Run Code in Fullscreen
    await until(page, (s) => topRow(s, 4) === ' A65' + ' '.repeat(46), 'the run\'s output');
    await press(page, 'KeyA');
    await until(page, (s) => s.top.includes('> Edit Code'), 'the menu again');
  },

  async 'a program tapped on the touch buttons runs and prints'(page) {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true,
                             deviceScaleFactor: 3 });
    const tap = async (index) => {
      const button = await page.$(`.touch-buttons [data-button="${index}"]`);
      check(await button.boundingBox(), `touch button ${index} shows`);
      await button.tap();
      await sleep(60);
    };
    // The touch layout follows the new viewport at the page's next resize.
    await page.waitForSelector('.touch-buttons [data-button="0"]', { visible: true, ...WAIT });
    await tap(0); // A: Edit Code
    await until(page, inEditor, 'the editor');
    for (const index of [0, 0, 8]) await tap(index); // A A UP: ++;
    await until(page, (s) => s.top.includes('++;'), 'the code tapped');
    await tap(5); // R
    await until(page, (s) => s.top.includes(' 2 '), 'the run\'s output');
    await page.screenshot({ path: path.join(artifacts, 'page-phone.png') });
  },

  async 'a paste types its commands into the editor'(page) {
    await openEditor(page);
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'x+ + -\n>;');
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data }));
    });
    await until(page, (s) => s.top.includes('++->;'), 'the pasted commands');
  },

  async 'a gamepad\'s right face button is A'(page) {
    await page.evaluate(() => { window.mockPad.buttons[1].pressed = true; });
    await sleep(100);
    await page.evaluate(() => { window.mockPad.buttons[1].pressed = false; });
    await until(page, inEditor, 'the editor, opened by the pad');
  },

  async 'Escape stops a run that never ends, and frames keep coming'(page) {
    await openEditor(page);
    await page.keyboard.type('+[]');
    await until(page, (s) => s.top.includes('+[]'), 'the code typed');
    await press(page, 'KeyW');
    const running = await until(page, (s) => /running/.test(s.status), 'the run');
    const later = await until(page, (s) => s.shown > running.shown + 5, 'frames during the run');
    check(later.status !== running.status, 'the status line counts the commands');
    await press(page, 'Escape');
    const stopped = await until(page, (s) => /stopped by Esc/.test(s.status), "the stop");
    await press(page, 'KeyA'); // the editor takes keys again
    await until(page, (s) => s.top.includes('+[]+') && s.shown > stopped.shown, 'a key after');
  },

  async 'F5 holds a run, F6 steps it, F7 lets it go to its output, F8 slows it'(page) {
    const held = (s) =>
      s.status.startsWith('paused \u00b7 ') && s.status.includes('F5 goes on, F6 steps');
    const count = (s) => {
      const found = /(?:running|paused) \u00b7 ([\d,]+) commands? /.exec(s.status);
      return found ? Number(found[1].replace(/,/g, '')) : -1;
    };
    // Commands a second, from the status line a second apart.
    const rate = async () => {
      const [before, start] = [await screens(page), Date.now()];
      await sleep(1000);
      const [after, end] = [await screens(page), Date.now()];
      return Math.round((count(after) - count(before)) * 1000 / (end - start));
    };
    await openEditor(page);
    await page.keyboard.type('+[;]'); // prints 1 for ever, three commands a round: [ ; ]
    await until(page, (s) => s.top.includes('+[;]'), 'the code typed');
    await press(page, 'KeyW');
    await until(page, (s) => s.status.startsWith('running'), 'the run');
    await press(page, 'F5');
    const paused = await until(page, held, 'the pause');
    await sleep(200);
    check(count(await screens(page)) === count(paused), 'the count goes on while paused');
    await press(page, 'F6');
    const stepped = await until(page, (s) => held(s) && count(s) === count(paused) + 1, 'a step');
    await press(page, 'F7');
    const output = await until(page, (s) => held(s) && count(s) > count(stepped), 'the output');
    check(count(output) <= count(stepped) + 3 && output.top !== stepped.top,
          `F7 went ${count(output) - count(stepped)} commands on, the output ` +
          (output.top === stepped.top ? 'unchanged' : 'changed'));
    await press(page, 'F5');
    await until(page, (s) => s.status.startsWith('running'), 'the run going on');
    const full = await rate();
    await press(page, 'F8');
    await until(page, (s) => s.status.startsWith('running') && s.status.includes('1,000 a frame'),
                'a slow run');
    const slow = await rate();
    console.log(`  commands a second: ${full} at full speed, ${slow} at 1,000 a frame`);
    check(slow > 0 && slow < 200000, `${slow} commands a second at 1,000 a frame`);
    check(full > 4 * slow, `${slow} commands a second slowed, ${full} at full speed`);
  },

  // During a run the page draws only the status row again where nothing else changed: the
  // picture it leaves must be the one a whole drawing makes (three layouts on, the same again).
  async 'a run drawn row by row leaves the picture a whole drawing makes'(page) {
    const pixels = () => page.evaluate(() => {
      const kept = (from) => Array.from(from.getContext('2d')
        .getImageData(0, 0, from.width, from.height).data);
      return { picture: kept(picture), canvas: kept(document.getElementById('screens')) };
    });
    const differing = (one, other) =>
      one.length !== other.length ? Infinity : one.filter((byte, i) => byte !== other[i]).length;
    await openEditor(page);
    await page.keyboard.type('+[]');
    await until(page, (s) => s.top.includes('+[]'), 'the code typed');
    await press(page, 'KeyW');
    const running = await until(page, (s) => /running/.test(s.status), 'the run');
    await until(page, (s) => s.shown > running.shown + 5, 'frames during the run');
    await press(page, 'F5');
    const paused = await until(page, (s) => s.status.startsWith('paused'), 'the pause');
    const drawn = await pixels();
    for (const layout of ['side by side', 'one screen', 'stacked']) {
      await press(page, 'F9');
      await page.waitForFunction((name) => document.getElementById('layout').textContent ===
                                 'Layout: ' + name, WAIT, layout);
    }
    const again = await until(page, (s) => s.shown > paused.shown + 2, 'the layouts drawn');
    check(again.status === paused.status, `the status line changed: ${again.status}`);
    const whole = await pixels();
    check(differing(drawn.picture, whole.picture) === 0,
          `${differing(drawn.picture, whole.picture)} bytes of the picture differ`);
    check(differing(drawn.canvas, whole.canvas) === 0,
          `${differing(drawn.canvas, whole.canvas)} bytes of the canvas differ`);
  },

  // Work the page sets going once (the recording kept every half second) must not be set going
  // again at each animation frame: in an hour there would be 200,000 of it.
  async 'the page sets its timers going once, not at every frame'(page) {
    await page.evaluateOnNewDocument(() => {
      window.intervalsSet = 0;
      const setInterval = window.setInterval;
      window.setInterval = function (...rest) {
        window.intervalsSet++;
        return setInterval.apply(this, rest);
      };
    });
    await page.reload();
    await until(page, (s) => s.shown > 0, 'the first picture, reloaded');
    const before = await page.evaluate(() => window.intervalsSet);
    await sleep(1000); // some 60 animation frames
    const after = await page.evaluate(() => window.intervalsSet);
    check(after === before, `${after - before} more timers set going in a second`);
  },

  async 'a hidden page shows no frames'(page) {
    await openEditor(page);
    await page.keyboard.type('+[]');
    await press(page, 'KeyW');
    await until(page, (s) => /running/.test(s.status), 'the run');
    const hide = (hidden) => page.evaluate((isHidden) => {
      Object.defineProperty(document, 'hidden', { value: isHidden, configurable: true });
      Object.defineProperty(document, 'visibilityState',
                            { value: isHidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await hide(true);
    await sleep(100);
    const before = await screens(page);
    await sleep(500);
    const after = await screens(page);
    check(after.shown === before.shown, `${after.shown - before.shown} frames while hidden`);
    await hide(false);
    await until(page, (s) => s.shown > after.shown, 'frames once shown again');
  },

  async 'the recording saved replays natively to the page\'s screens, and Ctrl+S saves the code'(page) {
    await openEditor(page);
    await page.keyboard.type('+++;');
    await press(page, 'KeyW');
    const ran = await until(page, (s) => s.top.includes(' 3 '), 'the run\'s output');
    await sleep(1200); // the recording is written out within a second
    await page.click('#save-recording');
    const [recording] = await downloads(page, 1);
    check(/^pocketbf-.*\.script$/.test(recording.name), `a recording named ${recording.name}`);
    const native = nativeDump(recording.text + 'dump\n');
    check(native.top === ran.top && native.bottom === ran.bottom, 'the replay shows the page');
    await page.keyboard.down('Control');
    await press(page, 'KeyS');
    await page.keyboard.up('Control');
    const [, code] = await downloads(page, 2);
    check(/^pocketbf-.*\.b$/.test(code.name) && code.text.startsWith('+++;'), 'the code saved');
  },

  async 'a recording loaded during a run replays afresh; a .b file pastes, a binary one does not'(page) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pocketbf-files-'));
    fs.writeFileSync(path.join(folder, 'run.script'), 'A\n-\ntype ++;\nR\n- *3\n');
    fs.writeFileSync(path.join(folder, 'more.b'), 'more: ++ > ;\n');
    fs.writeFileSync(path.join(folder, 'binary.b'), Buffer.from([0x2b, 0x00, 0xff, 0x2b]));
    await openEditor(page);
    await page.keyboard.type('>>>+[]'); // a run that never ends, from code the replay must not see
    await press(page, 'KeyW');
    await until(page, (s) => /running/.test(s.status), 'the run');
    await (await page.$('#open-recording')).uploadFile(path.join(folder, 'run.script'));
    const replayed = await until(page, (s) => s.top.includes(' 2 '), 'the replay');
    check(topRow(replayed, 2).trim() === '++;', 'only the recording\'s code: ' + topRow(replayed, 2));
    await (await page.$('#open-code')).uploadFile(path.join(folder, 'more.b'));
    await until(page, (s) => s.top.includes('++;++>;'), 'the opened file\'s commands');
    await (await page.$('#open-code')).uploadFile(path.join(folder, 'binary.b'));
    const refused = await until(page, (s) => s.status.includes('not a text file'), 'the notice');
    check(refused.top.includes('++;++>;') && !refused.top.includes('++;++>;+'), 'nothing pasted');
  },

  async 'a reload resumes the session kept in the browser; New session starts empty'(page) {
    await openEditor(page);
    await page.keyboard.type('+-+;');
    await until(page, (s) => s.top.includes('+-+;'), 'the code typed');
    await sleep(100); // a key's frame is recorded when the frame after it ends
    await page.reload();
    await until(page, (s) => inEditor(s) && topRow(s, 2).trim() === '+-+;', 'the session resumed');
    await page.click('#new-session');
    await until(page, (s) => s.top.includes('> Edit Code'), 'the new session\'s menu');
    await openEditor(page);
    await page.reload(); // the new session is the one kept now
    await until(page, (s) => inEditor(s) && topRow(s, 2).trim() === '', 'the new session resumed');
  },

  async 'storage refused or full is a notice, and the page goes on'(page) {
    const troubles = [['refused', 'sessions are not kept: the browser keeps no storage'],
                      ['full', 'the session is not kept: the browser\'s storage is full']];
    for (const [trouble, words] of troubles) {
      await page.goto(page.url().split('?')[0] + '?storage=' + trouble);
      await until(page, (s) => s.status.includes(words), `the notice of storage ${trouble}`);
      await openEditor(page);
      await page.keyboard.type('+;');
      await until(page, (s) => s.top.includes('+;'), `the code typed, storage ${trouble}`);
    }
  },

  async 'a share link opens a fresh session with its code in the editor, the rest ignored'(page) {
    const link = await sharedLink(page, '+[->+<].;', 'code');
    check(/#code=[^<>[\]]*$/.test(link), `a link that a chat keeps whole: ${link}`);
    const links = [[link, '+[->+<].;', ''],
                   [link.split('#')[0] + '#code=+x+%3C%zz' + '-'.repeat(1000), '++<' + '-'.repeat(996),
                    '8 characters ignored']];
    for (const [opened, code, notice] of links) {
      const fresh = await page.browserContext().newPage();
      await fresh.goto(opened);
      const pasted = (s) => s.top.replace(/\s/g, '').includes('Editor:' + code.slice(0, 40));
      const now = await until(fresh, (s) => inEditor(s) && pasted(s), 'the link\'s code');
      check(!/ended|running/.test(now.status) && now.status.includes(notice), now.status);
      check(!(await fresh.evaluate(() => location.hash)), 'the fragment is taken off the address');
      await fresh.close();
    }
  },

  async 'a session link replays the whole session; one too long or torn is a notice'(page) {
    const link = await sharedLink(page, '++[->+<]', 'session');
    check(/#session=[\w-]+$/.test(link), `a link of letters, digits, - and _: ${link}`);
    const replayed = (s) => inEditor(s) && s.top.includes('++[->+<]') && !/cannot/.test(s.status);
    const base = link.split('#')[0];
    const links = [[link, replayed, 'the session replayed'],
                   [base + '#session=' + 'A'.repeat(8001),
                    (s) => s.status.includes('too long: 8001 characters'), 'the long link refused'],
                   [base + '#session=%%%', (s) => s.status.includes('session cannot be read'),
                    'the torn link refused']];
    for (const [opened, shows, what] of links) { // in a browser that keeps no session of this one
      const elsewhere = await page.browser().createBrowserContext();
      const fresh = await elsewhere.newPage();
      await fresh.goto(opened);
      await until(fresh, shows, what);
      check(!(await fresh.evaluate(() => location.hash)), 'the fragment is taken off the address');
      await elsewhere.close();
    }
    // Opened in the tab of a session going on: that session gives way to the link's.
    await page.keyboard.type('>>>');
    await until(page, (s) => s.top.includes('++[->+<]>>>'), 'more code typed');
    await page.evaluate((hash) => { location.hash = hash; }, '#' + link.split('#')[1]);
    await until(page, (s) => replayed(s) && !s.top.includes('>>>'), 'the session replayed in place');
  },

  async 'Tab reaches every button and Enter or Space presses it; the screens keep Tab'(page) {
    const reached = new Set();
    for (let i = 0; i < 40; i++) {
      await press(page, 'Tab');
      reached.add(await page.evaluate(() => document.activeElement.id));
    }
    const missed = await page.evaluate((ids) => [...document.querySelectorAll('nav button')]
      .filter((b) => !b.disabled && !ids.includes(b.id)).map((b) => b.id), [...reached]);
    check(missed.length === 0, 'Tab never reached ' + missed.join(', '));
    check(reached.has('screens'), 'Tab reaches the screens');
    const legendOpen = () => page.$eval('#legend', (legend) => legend.open);
    await page.focus('#keys');
    for (const key of ['Enter', 'Space']) {
      await press(page, key);
      check(await legendOpen(), `${key} on the Keys button opens the legend`);
      await press(page, 'Escape');
      check(!(await legendOpen()), 'Escape closes it');
      await press(page, 'Space'); // the program's now, not the Keys button's
      check(!(await legendOpen()), `Space after closing the legend leaves it closed`);
      check(!inEditor(await screens(page)), 'the keys pressed no program button');
      await page.focus('#keys');
    }
    await page.click('#keys');
    await page.click('#legend .close');
    check(!(await legendOpen()), 'the Close button closes the legend');
    await page.click('#keys');
    await page.mouse.click(5, 795); // outside the dialog
    check(!(await legendOpen()), 'a click outside closes the legend');
    await page.click('#screens');
    await press(page, 'F9'); // one screen at a time, where Tab swaps
    await press(page, 'F9');
    const before = await screens(page);
    await press(page, 'Tab');
    const swapped = await until(page, (s) => s.top !== before.top || s.shown > before.shown,
                                'the swap');
    check(await page.evaluate(() => document.activeElement.id === 'screens'),
          'Tab in the screens swaps them and keeps the focus ' + swapped.shown);
  },

  async 'the live region tells the end of a run and a notice, not its counts'(page) {
    await page.evaluate(() => {
      window.announced = [];
      new MutationObserver(() => window.announced.push(document.getElementById('announce').textContent))
        .observe(document.getElementById('announce'), { childList: true, characterData: true, subtree: true });
    });
    await openEditor(page);
    await page.keyboard.type('+[]');
    await press(page, 'KeyW');
    await until(page, (s) => /running/.test(s.status), 'the run');
    await sleep(3000);
    await press(page, 'Escape');
    await until(page, (s) => /stopped/.test(s.status), 'the stop');
    await page.click('#share-code');
    await page.waitForSelector('#share[open]');
    await page.click('#copy-code-link'); // a notice, or the link to copy by hand
    await sleep(300);
    const announced = await page.evaluate(() => window.announced);
    check(announced.length <= 6, `${announced.length} announcements: ${announced.join(' | ')}`);
    check(announced.some((a) => /stopped/.test(a)), 'the run\'s end told: ' + announced.join(' | '));
    check(announced.some((a) => /link|clipboard/.test(a)) ||
          (await page.$eval('#share', (d) => d.open)), 'the notice told: ' + announced.join(' | '));
  },

  async 'the touch buttons for Pause, Step and Back hold and step a run; Rewind held goes back'(page) {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true,
                             deviceScaleFactor: 3 });
    const tap = async (selector) => {
      await (await page.$(selector)).tap();
      await sleep(60);
    };
    const count = (s) => Number((/([\d,]+) commands?/.exec(s.status) || [0, '-1'])[1].replace(/,/g, ''));
    await tap('.touch-buttons [data-button="0"]'); // A: Edit Code
    await until(page, inEditor, 'the editor');
    for (const index of [0, 10, 11]) await tap(`.touch-buttons [data-button="${index}"]`); // +[]
    await tap('.touch-buttons [data-button="5"]'); // R
    await until(page, (s) => s.status.startsWith('running'), 'the run');
    await tap('.touch-buttons [data-command="pause"]');
    const paused = await until(page, (s) => s.status.startsWith('paused'), 'the pause');
    await tap('.touch-buttons [data-command="step"]');
    await until(page, (s) => count(s) === count(paused) + 1, 'a step');
    await tap('.touch-buttons [data-command="step-back"]');
    await until(page, (s) => count(s) === count(paused), 'a step back');
    await tap('.touch-buttons [data-command="slower"]');
    await until(page, (s) => s.status.includes('1,000 a frame'), 'a slow run');
    const rewind = await (await page.$('.touch-buttons [data-key="F4"]')).boundingBox();
    await page.touchscreen.touchStart(rewind.x + rewind.width / 2, rewind.y + rewind.height / 2);
    await until(page, (s) => s.status.includes('rewinding'), 'the rewind');
    await page.touchscreen.touchEnd();
    const codeUsed = (s) => Number((/(\d+)\/999/.exec(s.status) || [0, '-1'])[1]);
    await until(page, (s) => codeUsed(s) >= 0 && codeUsed(s) < 3 && !s.status.includes('rewinding'),
                'the session gone back to before the code was tapped');
  },

  async 'a phone held sideways shows the screens wide between its buttons, and upright again'(page) {
    const view = () => page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      const root = document.documentElement;
      return { canvas: box('screens'), left: box('touch-left'), right: box('touch-right'),
               overflows: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight,
               layout: document.getElementById('layout').textContent };
    });
    for (const [width, height] of [[844, 390], [390, 844], [360, 640]]) {
      await page.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
      await sleep(200);
      const now = await view();
      check(!now.overflows, `the page overflows ${width}x${height}`);
      if (width > height) {
        check(now.canvas.width >= 300, `the screens ${now.canvas.width} px wide at ${width}x${height}`);
        check(now.left.right <= now.canvas.left && now.right.left >= now.canvas.right,
              'the buttons at both sides');
        check(/side by side/.test(now.layout), now.layout);
        await page.screenshot({ path: path.join(artifacts, 'page-sideways.png') });
      } else {
        check(now.left.top >= now.canvas.bottom && /stacked/.test(now.layout), 'upright: stacked');
        check(now.right.bottom <= height, `the buttons within ${width}x${height}`);
      }
    }
  },

  async 'at 1280x800 every pixel is the same size, and the end of the program shows in sight'(page) {
    await page.setViewport({ width: 1280, height: 800 });
    await sleep(200);
    const sizes = await page.evaluate(() => {
      const canvas = document.getElementById('screens');
      const shown = canvas.getBoundingClientRect().width * devicePixelRatio;
      return { shown, backing: canvas.width, picture: picture.width,
               smooth: getComputedStyle(canvas).imageRendering === 'auto' };
    });
    const whole = sizes.backing % sizes.picture === 0;
    check(whole && (sizes.smooth || sizes.shown === sizes.backing),
          `pixels of uneven size: ${JSON.stringify(sizes)}`);
    for (let i = 0; i < 5; i++) await press(page, 'KeyG'); // the menu's last entry: Exit
    await press(page, 'KeyA');
    await page.waitForFunction(() => !document.getElementById('ended').hidden, WAIT);
    const box = await page.$eval('#again', (b) => b.getBoundingClientRect().toJSON());
    check(box.bottom <= 800 && box.top >= 0, `Start again at ${box.top}..${box.bottom}`);
    await page.keyboard.press('Enter'); // it has the focus
    await until(page, (s) => s.top.includes('> Edit Code'), 'a new session');
  },

  async 'the Scale button: auto, always sharp or filling the room, kept for the next visit'(page) {
    await page.setViewport({ width: 1280, height: 800 });
    const sizes = async () => {
      await sleep(100);
      return page.evaluate(() => {
        const canvas = document.getElementById('screens');
        return { label: document.getElementById('scale').textContent, picture: picture.width,
                 drawn: canvas.width / picture.width, backing: canvas.width,
                 shown: canvas.getBoundingClientRect().width * devicePixelRatio,
                 smooth: getComputedStyle(canvas).imageRendering === 'auto' };
      });
    };
    const auto = await sizes();
    await page.click('#scale');
    const whole = await sizes();
    await page.click('#scale');
    const fill = await sizes();
    const fit = fill.shown / fill.picture; // the room, in device pixels a pixel
    check(auto.label === 'Scale: auto' && auto.smooth && auto.drawn === Math.ceil(fit),
          'auto at 1280x800: ' + JSON.stringify(auto));
    check(whole.label === 'Scale: whole' && !whole.smooth && whole.shown === whole.backing &&
          whole.drawn === Math.floor(fit), 'whole: ' + JSON.stringify(whole));
    check(fill.label === 'Scale: fill' && fill.smooth && fill.drawn === Math.ceil(fit) &&
          fill.shown > whole.shown, 'fill: ' + JSON.stringify(fill));
    await page.reload();
    await until(page, (s) => s.shown > 0, 'the page reloaded');
    check((await sizes()).label === 'Scale: fill', 'the scaling is kept for the next visit');
    await page.click('#scale');
    check((await sizes()).label === 'Scale: auto', 'and comes round to auto');
  },

  async 'the page opened as a file says how to serve it'(page) {
    await page.goto('file://' + path.resolve(pageFolder, 'index.html'));
    const line = await page.$eval('#serve', (p) => (p.hidden ? '' : p.textContent));
    check(/scripts\/web/.test(line), `the page says: ${line}`);
  },

  async 'the page\'s own keys: the legend, the inspector, the layout; Ctrl+V and the zoom are the browser\'s'(page) {
    const legendOpen = () => page.$eval('#legend', (legend) => legend.open);
    await press(page, 'F1');
    check(await legendOpen(), 'F1 opens the legend');
    await press(page, 'KeyA'); // the legend's, not the program's
    check(await legendOpen(), 'a key other than Escape leaves the legend open');
    await press(page, 'Escape');
    check(!(await legendOpen()), 'Escape closes the legend');
    await sleep(100);
    check(!inEditor(await screens(page)), 'the keys while the legend was open opened nothing');
    const before = await page.evaluate(() => picture.width); // the page's 1:1 picture
    await press(page, 'F2');
    await page.waitForFunction((w) => picture.width > w, WAIT, before); // the inspector's panel
    await press(page, 'F9');
    await page.waitForFunction(() => /side by side/.test(document.getElementById('layout').textContent), WAIT);
    // Ctrl+V pastes, Ctrl+- and Ctrl++ zoom: the browser's (the program would take - and +).
    for (const [code, key] of [['KeyV', 'v'], ['Minus', '-'], ['Equal', '+']]) {
      const given = await page.evaluate((c, k) => call.keyDown(c, k, 1, 0), code, key);
      check(given === -1, `Ctrl+${key} is left to the browser (${given})`);
    }
  },

  async 'screenshots a person can look at, at a desktop\'s and phones\' sizes'(page) {
    await openEditor(page);
    await page.keyboard.type('++++++++[>++++++<-]>;');
    await press(page, 'KeyW');
    await until(page, (s) => s.top.includes(' 48 '), 'the run\'s output');
    await page.screenshot({ path: path.join(artifacts, 'page-desktop.png') });
    const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
    for (const [width, height, more] of [[1920, 1080], [1280, 800], [390, 844, phone],
                                         [360, 640, phone], [844, 390, phone]]) {
      await page.setViewport({ width, height, ...more });
      await sleep(200);
      await page.screenshot({ path: path.join(artifacts, `page-${width}x${height}.png`) });
    }
  },
};

// The page's downloads: each link it clicks to save a file is kept (name and text), not followed.
function catchDownloads() {
  window.downloaded = [];
  HTMLAnchorElement.prototype.click = async function () {
    const text = await (await fetch(this.href)).text();
    window.downloaded.push({ name: this.download, text });
  };
}

// The link Share copies (`which`: 'code' or 'session') once `code` is typed into the editor.
async function sharedLink(page, code, which) {
  await page.browserContext().overridePermissions(new URL(page.url()).origin,
                                                  ['clipboard-read', 'clipboard-write',
                                                   'clipboard-sanitized-write']);
  await openEditor(page);
  await page.keyboard.type(code);
  await until(page, (s) => s.top.includes(code), 'the code typed');
  await page.click('#share-code');
  await page.waitForSelector('#share[open]');
  await page.click(`#copy-${which}-link`);
  await until(page, (s) => s.status.includes(`link to this ${which}`), 'the link copied');
  return page.evaluate(() => navigator.clipboard.readText());
}

async function downloads(page, count) {
  await until(page, () => true, 'the page'); // its screens' text, for the message below
  try {
    await page.waitForFunction((n) => window.downloaded.length >= n, WAIT, count);
  } catch (error) {
    const now = await screens(page);
    throw new Error(`waited for download ${count}; the status line: ${now.status}`);
  }
  return page.evaluate(() => window.downloaded);
}

// The browser's storage refused (?storage=refused) or full (?storage=full), as a private window
// or a full disk has it.
function storageTroubles() {
  const trouble = new URLSearchParams(location.search).get('storage');
  if (trouble === 'refused')
    indexedDB.open = () => { throw new DOMException('refused', 'SecurityError'); };
  if (trouble === 'full')
    IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
}

// A gamepad the page can read from its start, as navigator.getGamepads gives one.
function mockGamepad() {
  const pad = { id: 'mock', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.mockPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
}

async function main() {
  if (!pageFolder || !nativePocketbf || !artifacts) {
    console.error('usage: node browser_test.js PAGE_FOLDER NATIVE_POCKETBF ARTIFACT_FOLDER');
    process.exit(2);
  }
  fs.mkdirSync(artifacts, { recursive: true });
  await runTests(tests, { folder: pageFolder, artifacts,
                          setUp: [mockGamepad, catchDownloads, storageTroubles] });
}

main().catch((error) => {
  console.error('pocketbf browser tests: ' + error.message);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
