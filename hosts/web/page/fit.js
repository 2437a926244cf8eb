// The picture on the canvas: every pixel of the program's the same size, so that strokes are
// even. At the largest whole number of device pixels per pixel that fits, where that fills at
// least three quarters of the room; else (a phone's 2 where 2.9 would fit, a laptop's 1 where 1.55
// would) drawn at the next whole scale up and smoothed down to fill the room.
'use strict';

function fitRoom() {
  const ratio = window.devicePixelRatio || 1;
  const stage = $('stage').getBoundingClientRect();
  const play = $('play').getBoundingClientRect();
  const below = Math.max(0, play.bottom - stage.bottom); // the touch buttons under the screens
  return { w: stage.width * ratio, h: (window.innerHeight - stage.top - below - 8) * ratio };
}

function fitCanvas() {
  if (picture.width === 0) return;
  const ratio = window.devicePixelRatio || 1;
  const room = fitRoom();
  const fit = Math.max(0.1, Math.min(room.w / picture.width, room.h / picture.height));
  const whole = Math.floor(fit);
  const crisp = whole >= 1 && whole >= 0.75 * fit;
  const scale = crisp ? whole : Math.ceil(fit);
  if (canvas.width !== picture.width * scale || canvas.height !== picture.height * scale) {
    canvas.width = picture.width * scale;
    canvas.height = picture.height * scale;
  }
  const shown = crisp ? whole : fit;
  canvas.style.width = (picture.width * shown) / ratio + 'px';
  canvas.style.height = (picture.height * shown) / ratio + 'px';
  canvas.classList.toggle('smooth', !crisp);
  canvas.dataset.scale = scale;
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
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

function fitSetUp() {
  coarsePointer.addEventListener('change', fitFollowPhone);
  window.addEventListener('resize', fitFollowPhone);
  fitFollowPhone();
}
