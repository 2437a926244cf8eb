// The page around the program: it puts the program's pictures on the canvas (fit.js), keeps the
// screens' text for screen readers, and hands the program its keys, touches, gamepads, pastes
// and files. What each key means is the program's to say (pageKeyDown); the page does the
// commands that are the browser's: fullscreen, downloads, the clipboard and the legend.
'use strict';

const $ = (id) => document.getElementById(id);
const canvas = $('screens');
const picture = document.createElement('canvas'); // the program's picture, one pixel a pixel
// The program's key table (pageKeys): its commands' numbers by name, their keys and the legend.
let KEYS = null;
const LAYOUT_NAMES = ['stacked', 'side by side', 'one screen'];

let program = null; // the running module
let call = {};      // its page* functions

// Sets an element's text only where it changed: a text set anew, even the same, costs the
// browser a layout.
function setText(id, text) {
  const element = $(id);
  if (element.textContent === text) return false;
  element.textContent = text;
  return true;
}

// The program shows a picture: RGBA bytes in its memory, of which only the rows from `changed`
// on, `rows` of them, are new, and its screens as text.
function show(rgba, width, height, changed, rows, top, bottom, status, layout, shown) {
  const sized = picture.width === width && picture.height === height;
  if (!sized) {
    picture.width = width;
    picture.height = height;
    changed = 0;
    rows = height;
  }
  // A view of the program's memory, not a copy: putImageData copies only the rows it puts.
  const bytes = new Uint8ClampedArray(program.HEAPU8.buffer, rgba, width * height * 4);
  picture.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0, 0, changed,
                                        width, rows);
  // Drawn before the texts change, whose layout the fit would otherwise wait for.
  if (sized) fitRows(changed, rows);
  else fitCanvas();
  setText('top-text', program.UTF8ToString(top));
  setText('bottom-text', program.UTF8ToString(bottom));
  const words = program.UTF8ToString(status);
  if (setText('status-text', words)) announce(words);
  canvas.dataset.shown = shown;
  setText('layout', 'Layout: ' + LAYOUT_NAMES[layout]);
  $('swap').disabled = layout !== 2; // the other screen, where one shows at a time
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// A file the program wrote (Ctrl+S's code) goes to the user's downloads.
function downloadFile(name, type) {
  const bytes = program.FS.readFile(name);
  program.FS.unlink(name);
  download(new Blob([bytes], { type }), name);
}

function saveRecording() {
  let bytes;
  try {
    bytes = program.FS.readFile('/session.script');
  } catch (error) {
    return call.setNotice('no recording to save');
  }
  download(new Blob([bytes], { type: 'text/plain' }), call.newFileName('.script'));
}

function screenshot() {
  const name = call.newFileName('.png');
  picture.toBlob((blob) => download(blob, name), 'image/png');
}

function toggleFullscreen() {
  if (document.fullscreenElement) return document.exitFullscreen();
  document.documentElement.requestFullscreen().catch(() => call.setNotice('no fullscreen here'));
}

async function copyTopScreen() {
  const text = call.topText();
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    call.setNotice('cannot copy: the browser keeps the clipboard');
  }
}

function toggleLegend() {
  const legend = $('legend');
  if (legend.open) legend.close();
  else openDialog(legend);
}

// The commands that are the page's: the program has done its part, if any.
function pageCommand(key) {
  switch (key) {
  case KEYS.commands.keys: return toggleLegend();
  case KEYS.commands.fullscreen: return toggleFullscreen();
  case KEYS.commands.screenshot: return screenshot();
  case KEYS.commands.copy: return copyTopScreen();
  }
}

function modifiers(event) {
  return (event.ctrlKey ? 1 : 0) | (event.shiftKey ? 2 : 0) | (event.altKey ? 4 : 0) |
         (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
}

// Whether a key is the browser's rather than the program's: a dialog's keys, a text field's; Tab
// but in the screens (where Shift+Tab still leaves them); Enter and Space on a button.
function browsersKey(event) {
  const target = event.target;
  if (dialogOpen() || target.tagName === 'INPUT') return true;
  if (event.key === 'Tab') return target !== canvas || event.shiftKey;
  return target.tagName === 'BUTTON' && (event.key === 'Enter' || event.key === ' ');
}

function keyDown(event) {
  if (!program || browsersKey(event)) return;
  const given = call.keyDown(event.code, event.key, modifiers(event), event.repeat ? 1 : 0);
  if (given < 0) return; // not the program's: the browser's (Ctrl+V pastes, Ctrl+R reloads)
  event.preventDefault();
  if (!event.repeat) pageCommand(given);
}

function keyUp(event) {
  if (program) call.keyUp(event.code);
}

function paste(event) {
  if (!program) return;
  event.preventDefault();
  call.paste(event.clipboardData.getData('text'));
}

// A button held while a finger is on it: `hold(true)` as it goes down, `hold(false)` as it lifts.
function touchHeld(button, hold) {
  const up = () => {
    if (!button.classList.contains('held')) return;
    button.classList.remove('held');
    hold(false);
  };
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    button.setPointerCapture(event.pointerId);
    button.classList.add('held');
    hold(true);
  });
  button.addEventListener('pointerup', up);
  button.addEventListener('pointercancel', up);
  button.addEventListener('contextmenu', (event) => event.preventDefault());
}

// The on-screen buttons: each finger on a button of its own, so several are held at once. Time
// control's are pressed as the keys F5, F6, Shift+F6 and F8 are, and Rewind is held as F4 is.
function touchButtons() {
  for (const button of document.querySelectorAll('.touch-buttons [data-command]'))
    button.addEventListener('click', () => call.command(KEYS.commands[button.dataset.command]));
  for (const button of document.querySelectorAll('.touch-buttons [data-button]')) {
    const index = Number(button.dataset.button);
    touchHeld(button, (held) => call.touch(index, held ? 1 : 0));
  }
  for (const button of document.querySelectorAll('.touch-buttons [data-key]')) {
    const key = button.dataset.key;
    touchHeld(button, (held) => (held ? call.keyDown(key, key, 0, 0) : call.keyUp(key)));
  }
}

// Gamepads are read once a frame while the page shows and handed to the program as they are (it
// takes the changes); a pad that went away once more, with nothing held.
const padsSeen = [];
function readPads() {
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (let index = 0; index < 4; index++) {
    const pad = pads[index];
    const present = Boolean(pad && pad.connected !== false);
    if (present) {
      let pressed = 0;
      pad.buttons.slice(0, 16).forEach((b, bit) => { if (b.pressed) pressed |= 1 << bit; });
      call.pad(index, pressed, pad.axes[0] || 0, pad.axes[1] || 0);
    } else if (padsSeen[index]) {
      call.pad(index, 0, 0, 0);
    }
    padsSeen[index] = present;
  }
  requestAnimationFrame(readPads);
}

async function readFileText(input) {
  const file = input.files[0];
  input.value = '';
  return file ? file.text() : null;
}

// The legend's rows and the buttons' titles name the keys as the program's table has them.
function keyLegend() {
  const table = $('legend-keys');
  for (const [keys, words] of KEYS.legend) {
    const row = table.insertRow();
    row.insertCell().textContent = keys;
    row.insertCell().textContent = words;
  }
  $('legend-buttons').textContent = 'The help\'s buttons: ' + KEYS.buttons + '.';
  for (const button of document.querySelectorAll('nav [data-command]')) {
    const keys = KEYS.keys[button.dataset.command];
    if (keys) button.title += ' (' + keys + ')';
  }
}

function commandButtons() {
  for (const name of ['stop', 'inspector', 'swap', 'layout'])
    $(name).addEventListener('click', () => call.command(KEYS.commands[name]));
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('keys').addEventListener('click', toggleLegend);
  $('screenshot').addEventListener('click', screenshot);
  $('save-code').addEventListener('click', () => call.command(KEYS.commands.keep));
  $('save-recording').addEventListener('click', saveRecording);
  $('again').addEventListener('click', () => call.newSession('', ''));
  $('new-session').addEventListener('click', () => call.newSession('', ''));
  $('share-code').addEventListener('click', linkShare);
  $('copy-code-link').addEventListener('click', () => linkCopy('code-link', 'this code'));
  $('copy-session-link').addEventListener('click', () => linkCopy('session-link', 'this session'));
  window.addEventListener('hashchange', linkOpened);
  $('open-code-button').addEventListener('click', () => $('open-code').click());
  $('open-recording-button').addEventListener('click', () => $('open-recording').click());
  $('open-code').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    program.FS.writeFile('/open.b', new Uint8Array(await file.arrayBuffer()));
    call.pasteFile('/open.b', file.name);
  });
  $('open-recording').addEventListener('change', async (event) => {
    const text = await readFileText(event.target);
    if (text === null) return;
    program.FS.writeFile('/replay.script', text);
    call.replay('/replay.script');
  });
  // A button clicked keeps no focus, so that Enter and Space stay the program's keys; one pressed
  // from the keyboard keeps it, for the next Tab.
  for (const button of document.querySelectorAll('button'))
    button.addEventListener('click', (event) => { if (event.detail > 0) button.blur(); });
  // A click on the screens gives them the keys.
  canvas.addEventListener('pointerdown', () => canvas.focus());
}

// The program's page* functions, called straight: emscripten's ccall would hand back a promise
// (and keep its arguments' memory) whenever the program is asleep between frames, which it
// nearly always is. Strings go in through memory of their own, freed after the call.
function wrap(module) {
  const call = (name, returnsString) => (...args) => {
    const held = [];
    const values = args.map((value) => {
      if (typeof value !== 'string') return value;
      const size = module.lengthBytesUTF8(value) + 1;
      const memory = module._malloc(size);
      module.stringToUTF8(value, memory, size);
      held.push(memory);
      return memory;
    });
    try {
      const result = module['_' + name](...values);
      return returnsString ? module.UTF8ToString(result) : result;
    } finally {
      held.forEach((memory) => module._free(memory));
    }
  };
  return {
    keyDown: call('pageKeyDown'),
    keyUp: call('pageKeyUp'),
    blur: call('pageBlur'),
    touch: call('pageTouch'),
    pad: call('pagePad'),
    paste: call('pagePaste'),
    command: call('pageCommand'),
    setHidden: call('pageSetHidden'),
    topText: call('pageTopText', true),
    newFileName: call('pageNewFileName', true),
    setNotice: call('pageSetNotice'),
    keys: call('pageKeys', true),
    replay: call('pageReplay'),
    newSession: call('pageNewSession'),
    pasteFile: call('pagePasteFile'),
    code: call('pageCode', true),
    setLayout: call('pageSetLayout'),
  };
}

async function start() {
  const settings = {
    pageShow: show,
    pageDownload: downloadFile,
    pageEnded: () => {
      $('ended').hidden = false;
      fitCanvas();
      $('again').focus();
    },
    pageSessionStarts: () => {
      $('ended').hidden = true;
      fitCanvas();
      sessionStarts();
    },
    pageSessionEnds: (ended) => sessionKeep(ended !== 0),
    pageSleeps: () => sessionKeep(),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
  settings.arguments = await sessionsFirstArguments(settings, await linkTake());
  // The program starts running as soon as it is made: its calls to the page need these first.
  settings.onRuntimeInitialized = function () {
    program = this;
    call = wrap(this);
    KEYS = JSON.parse(call.keys());
  };
  await createPocketbf(settings);
  document.addEventListener('keydown', keyDown);
  document.addEventListener('keyup', keyUp);
  document.addEventListener('paste', paste);
  window.addEventListener('blur', () => call.blur());
  document.addEventListener('visibilitychange', () => call.setHidden(document.hidden ? 1 : 0));
  fitSetUp();
  dialogsSetUp();
  touchButtons();
  keyLegend();
  commandButtons();
  if (document.hidden) call.setHidden(1);
  requestAnimationFrame(readPads);
  sessionsKeepGoing();
  offlineSetUp();
}

// Browsers load no program into a page opened as a file: it says how to serve it instead.
if (location.protocol === 'file:') $('serve').hidden = false;
else start();
