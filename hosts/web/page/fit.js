// The picture on the canvas: every pixel of the program's the same size, so that strokes are
// even. The Scale button chooses how:
// - "auto": at the largest whole number of device pixels per pixel that fits, where that fills at
//   least three quarters of the room; else (a phone's 2 where 2.9 would fit, a laptop's 1 where
//   1.55 would) drawn at the next whole scale up and smoothed down to fill the room;
// - "whole": at the largest whole scale that fits, always sharp (smoothed down only where even 1
//   does not fit);
// - "fill": filling the room, drawn at the next whole scale up and smoothed down.
// The choice is kept in the browser for the next visit.
'use strict';

const SCALINGS = ['auto', 'whole', 'fill'];
const SCALING_KEPT = 'pocketbf scaling';

function keptScaling() {
  try {
    const kept = localStorage.getItem(SCALING_KEPT);
    return SCALINGS.includes(kept) ? kept : 'auto';
  } catch (error) { // the browser keeps no storage for the page
    return 'auto';
  }
}

let scaling = keptScaling();

// The scale the canvas is drawn at and the one it is shown at, in device pixels a pixel, for the
// room's `fit`.
function scalesFor(fit) {
  const whole = Math.floor(fit);
  const sharp = whole >= 1 && (scaling === 'whole' || (scaling === 'auto' && whole >= 0.75 * fit) ||
                               whole === fit);
  return sharp ? { drawn: whole, shown: whole } : { drawn: Math.ceil(fit), shown: fit };
}

function fitRoom() {
  const ratio = window.devicePixelRatio || 1;
  const stage = $('stage').getBoundingClientRect();
  const play = $('play').getBoundingClientRect();
  const below = Math.max(0, play.bottom - stage.bottom); // the touch buttons under the screens
  return { w: stage.width * ratio, h: (window.innerHeight - stage.top - below - 8) * ratio };
}

let fittedAt = -Infinity; // when the room was last measured (performance.now)
const FIT_AGAIN_MS = 250;  // how long a measure is trusted without an event that changes the room

function fitCanvas() {
  if (picture.width === 0) return;
  fittedAt = performance.now();
  const ratio = window.devicePixelRatio || 1;
  const room = fitRoom();
  const fit = Math.max(0.1, Math.min(room.w / picture.width, room.h / picture.height));
  const { drawn, shown } = scalesFor(fit);
  if (canvas.width !== picture.width * drawn || canvas.height !== picture.height * drawn) {
    canvas.width = picture.width * drawn;
    canvas.height = picture.height * drawn;
  }
  setStyle('width', (picture.width * shown) / ratio + 'px');
  setStyle('height', (picture.height * shown) / ratio + 'px');
  canvas.classList.toggle('smooth', shown !== drawn);
  if (canvas.dataset.scale !== String(drawn)) canvas.dataset.scale = drawn;
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
}

// A style set only where it changes, which costs the browser a layout even when the same.
function setStyle(name, value) {
  if (canvas.style[name] !== value) canvas.style[name] = value;
}

// The picture's rows from `top` on, `rows` of them, drawn again at the scale of the last fit; a
// fit measured a while ago is measured again (the room may have changed with no event).
function fitRows(top, rows) {
  if (performance.now() - fittedAt >= FIT_AGAIN_MS) return fitCanvas();
  const drawn = canvas.width / picture.width;
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, top, picture.width, rows, 0, top * drawn, canvas.width,
                    rows * drawn);
}

// On a touch screen the layout follows the phone: side by side, with the buttons at both sides,
// where it is held sideways; stacked, with the buttons under it, where it is upright.
const LAYOUT_STACKED = 0, LAYOUT_SIDE = 1;
const sideways = () => window.innerWidth > window.innerHeight;
let heldSideways = null;

const coarsePointer = window.matchMedia('(pointer: coarse)');
const touchAsked = new URLSearchParams(location.search).has('touch');

function fitFollowPhone() {
  const touch = touchAsked || coarsePointer.matches;
  document.body.classList.toggle('touch', touch);
  document.body.classList.toggle('sideways', touch && sideways());
  if (touch && sideways() !== heldSideways) call.setLayout(sideways() ? LAYOUT_SIDE : LAYOUT_STACKED);
  heldSideways = touch ? sideways() : null;
  fitCanvas();
}

// The Scale button: the next way of scaling, kept for the next visit where the browser lets it.
function fitNextScaling() {
  scaling = SCALINGS[(SCALINGS.indexOf(scaling) + 1) % SCALINGS.length];
  try {
    localStorage.setItem(SCALING_KEPT, scaling);
  } catch (error) { // refused or full: this visit only
  }
  fitShowScaling();
  fitCanvas();
}

function fitShowScaling() {
  $('scale').textContent = 'Scale: ' + scaling;
}

function fitSetUp() {
  $('scale').addEventListener('click', fitNextScaling);
  fitShowScaling();
  coarsePointer.addEventListener('change', fitFollowPhone);
  window.addEventListener('resize', fitFollowPhone);
  fitFollowPhone();
}
