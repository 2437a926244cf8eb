// The page as an app, in headless Chromium: its manifest is one Chromium would install, with the
// page's colours and icons that load; after one visit it opens and runs a program with the server
// stopped and the network off; a new build's worker replaces the old cache; and the archive that
// scripts/web --dist writes unpacks to a page that works, offline too.
//   node offline_test.js PAGE_FOLDER PAGE_ARCHIVE ARTIFACT_FOLDER
// The last line is "N passed, N failed"; the status is 1 when a test failed. CMAKE names the cmake
// that writes a new build's worker (else the first on PATH).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../../scripts/web-server.js');
const { WAIT, until, sleep, check, press, openEditor, runTests } = require('./page_harness.js');

const [pageFolder, pageArchive, artifacts] = process.argv.slice(2);
const WORKER_TEMPLATE = path.join(__dirname, '../../hosts/web/page/worker.js.in');
const WORKER_SCRIPT = path.join(__dirname, '../../hosts/web/page_worker.cmake');

// The page once its worker keeps it: the worker active and in control, its cache's names.
async function kept(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, WAIT);
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return caches.keys();
  });
}

// Of a list of the caches, the builds' own (not the record of which page came from which).
const builds = (names) => names.filter((name) => !name.endsWith(' pages'));

// A program typed and run: the page is alive, not only shown.
async function runsAProgram(page) {
  await openEditor(page);
  await page.keyboard.type('++++++[>+++++++<-]>;');
  await until(page, (s) => s.top.includes('<-]>;'), 'the code typed');
  await press(page, 'KeyW');
  await until(page, (s) => s.top.includes(' 42 '), 'the run\'s output');
}

// The page with no network: its server stopped and the browser offline.
async function offline(page, server) {
  await server.close();
  await page.setOfflineMode(true);
  const answer = await page.evaluate(() => fetch('manifest.webmanifest?online').then(() => 'answered',
                                                                                     () => 'none'));
  check(answer === 'none', 'the network still answers');
}

async function reloadShowsThePage(page) {
  await page.reload();
  await until(page, (s) => s.shown > 0, 'the first picture, reloaded');
}

// The files of folder as a test's own, to change: its worker named by the page's folder.
function copyOfThePage(from) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pocketbf-page-'));
  fs.cpSync(from, folder, { recursive: true });
  return folder;
}

// What the build does when a file changed: a new worker for the folder's files. Its version.
function writeWorker(folder) {
  const files = fs.readdirSync(folder).filter((name) => name !== 'worker.js');
  execFileSync(process.env.CMAKE || 'cmake', [`-DTEMPLATE=${WORKER_TEMPLATE}`, `-DFOLDER=${folder}`,
                                              `-DFILES=${files.join(',')}`, '-P', WORKER_SCRIPT]);
  return /const VERSION = '(\w+)'/.exec(fs.readFileSync(path.join(folder, 'worker.js'), 'utf8'))[1];
}

const tests = {
  async 'the manifest is one Chromium installs: the page\'s colours, icons that load at their sizes'(page, server) {
    // Chromium installs nothing from a private context: the test's own is one.
    const installable = await page.browser().defaultBrowserContext().newPage();
    try {
      await installable.goto(server.url);
      await kept(installable);
      const cdp = await installable.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest', {});
      check(manifest.errors.length === 0, 'the manifest: ' + JSON.stringify(manifest.errors));
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, 'not installable: ' +
            installabilityErrors.map((e) => e.errorId).join(', '));
    } finally {
      await installable.close();
    }
    const found = await page.evaluate(async () => {
      const manifest = await (await fetch('manifest.webmanifest')).json();
      const icons = [];
      for (const icon of manifest.icons) {
        const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        canvas.getContext('2d').drawImage(bitmap, 0, 0);
        const corner = canvas.getContext('2d').getImageData(0, 0, 1, 1).data;
        icons.push({ ...icon, size: `${bitmap.width}x${bitmap.height}`,
                     corner: `rgba(${corner[0]}, ${corner[1]}, ${corner[2]}, ${corner[3]})` });
      }
      const meta = document.querySelector('meta[name=theme-color]').content;
      return { manifest, icons, meta, page: getComputedStyle(document.body).backgroundColor };
    });
    const { manifest, icons, meta } = found;
    const hex = (rgb) => '#' + rgb.match(/\d+/g).slice(0, 3)
      .map((n) => Number(n).toString(16).padStart(2, '0')).join('');
    check(manifest.theme_color === hex(found.page) && manifest.background_color === hex(found.page) &&
          meta === hex(found.page), `colours ${manifest.theme_color}, ${manifest.background_color} ` +
          `and ${meta}, the page's ${found.page}`);
    for (const purpose of ['any', 'maskable'])
      for (const size of ['192x192', '512x512'])
        check(icons.some((icon) => icon.purpose === purpose && icon.sizes === size),
              `no ${purpose} icon of ${size}`);
    for (const icon of icons) {
      check(icon.size === icon.sizes, `${icon.src} is ${icon.size}, not ${icon.sizes}`);
      const corner = icon.purpose === 'maskable' ? found.page.replace('rgb(', 'rgba(').replace(')', ', 255)')
        : 'rgba(0, 0, 0, 0)';
      check(icon.corner === corner, `${icon.src}'s corner is ${icon.corner}, not ${corner}`);
    }
  },

  async 'after one visit the page opens and runs a program with no network'(page, server) {
    const [cache] = builds(await kept(page));
    await offline(page, server);
    await reloadShowsThePage(page);
    await runsAProgram(page);
    await page.goto(server.url + '?touch'); // its address with a query is the page too
    await until(page, (s) => s.shown > 0, 'the page at its address with a query');
    check(builds(await page.evaluate(() => caches.keys())).join() === cache, 'the cache changed');
  },

  async 'a new build\'s worker takes over, drops the old cache once no page came from it, and a reload shows the new build'(page) {
    const folder = copyOfThePage(pageFolder);
    const server = await serve(folder);
    try {
      await page.goto(server.url);
      const [before] = builds(await kept(page));
      const index = path.join(folder, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8')
        .replace('<title>pocketbf</title>', '<title>pocketbf, built again</title>'));
      const version = writeWorker(folder);
      const now = before.replace(/\w+$/, version);
      await page.reload(); // the old build, from the cache: it tells the new worker to take over
      check(await page.title() === 'pocketbf', 'the new build showed before its worker took over');
      await until(page, (s) => s.status.includes('a new build of the page is here'), 'the notice');
      const taken = await page.evaluate(() => caches.keys());
      check(taken.includes(before) && taken.includes(now),
            `the caches ${taken.join(', ')} while the page of ${before} is open, the new ${now}`);
      await reloadShowsThePage(page);
      check(await page.title() === 'pocketbf, built again', 'the reload shows ' + await page.title());
      // The old cache goes once the reloaded page has loaded.
      await page.waitForFunction(async (old) => !(await caches.keys()).includes(old), WAIT, before)
        .catch(() => {});
      const after = await builds(await page.evaluate(() => caches.keys()));
      check(after.length === 1 && after[0] === now,
            `the caches ${after.join(', ')} after ${before}, the new build's ${now}`);
    } finally {
      await server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  },

  // A second page opened just before the first hands over to a new build's worker: its index.html
  // is the old build's, and so must be every file it asks for after the handover.
  async 'a page still loading when a new build takes over gets all its files from its own build'(page) {
    const folder = copyOfThePage(pageFolder);
    const server = await serve(folder);
    let second = null;
    try {
      await page.goto(server.url);
      await kept(page);
      const file = (name) => fs.readFileSync(path.join(folder, name), 'utf8');
      const oldCss = file('page.css');
      fs.writeFileSync(path.join(folder, 'page.css'), oldCss + '\n/* built again */\n');
      const version = writeWorker(folder);
      // The second page's scripts never run: it stays as it was when its index.html came, with
      // the rest of its files yet to ask for. Opening it finds the new worker, which the first
      // page tells to take over once it is installed (in the background, where the first page
      // shows nothing: its program waits while it is hidden).
      second = await page.browserContext().newPage();
      await second.setJavaScriptEnabled(false);
      await second.goto(server.url);
      // (Polled from here: a page whose scripts are off runs none of puppeteer's waits.)
      const taken = () => second.evaluate(async (build) => {
        const registration = await navigator.serviceWorker.getRegistration();
        const cached = (await caches.keys()).some((name) => name.endsWith(' ' + build));
        return cached && !registration.installing && !registration.waiting &&
               registration.active.state === 'activated' &&
               navigator.serviceWorker.controller === registration.active;
      }, version);
      for (const start = Date.now(); !(await taken());) {
        check(Date.now() - start < WAIT.timeout, 'the new worker never took the second page over');
        await sleep(20);
      }
      for (const [name, which] of [[second, 'the second page'], [page, 'the first page']]) {
        const css = await name.evaluate(() => fetch('page.css').then((answer) => answer.text()));
        check(css === oldCss, `${which} got the new build's page.css after the handover`);
      }
      await second.setJavaScriptEnabled(true);
      await second.reload();
      await until(second, (s) => s.shown > 0, 'the second page, reloaded');
      const css = await second.evaluate(() => fetch('page.css').then((answer) => answer.text()));
      check(css !== oldCss, 'the reloaded page got the old build\'s page.css');
    } finally {
      if (second) await second.close();
      await server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  },

  async 'the archive unpacks to a page that works, offline too, and holds only the page'(page) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pocketbf-archive-'));
    execFileSync(process.env.CMAKE || 'cmake', ['-E', 'tar', 'xf', path.resolve(pageArchive)],
                 { cwd: folder });
    const server = await serve(folder);
    try {
      const worker = fs.readFileSync(path.join(folder, 'worker.js'), 'utf8');
      const files = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1].replace(/'/g, '"'));
      const held = fs.readdirSync(folder).sort().join(' ');
      check(held === [...files, 'worker.js'].sort().join(' '), 'the archive holds ' + held);
      await page.goto(server.url);
      await until(page, (s) => s.shown > 0, 'the first picture from the archive');
      await kept(page);
      await offline(page, server);
      await reloadShowsThePage(page);
      await runsAProgram(page);
    } finally {
      await server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  },
};

async function main() {
  if (!pageFolder || !pageArchive || !artifacts) {
    console.error('usage: node offline_test.js PAGE_FOLDER PAGE_ARCHIVE ARTIFACT_FOLDER');
    process.exit(2);
  }
  fs.mkdirSync(artifacts, { recursive: true });
  await runTests(tests, { folder: pageFolder, artifacts });
}

main().catch((error) => {
  console.error('pocketbf offline tests: ' + error.message);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
