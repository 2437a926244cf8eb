// The page offline: its service worker (worker.js) keeps the page's files, so that after one visit
// it opens with no network and installs as an app. A new build's worker takes over only when told
// to, by a page that has loaded all it needs (it asks for nothing more): then the status line says
// that a reload shows the new build. Browsers give a worker only to a page served over https or
// from this computer; elsewhere, and where the worker cannot be had, the page is as it was.
'use strict';

// Tells an installed worker to take over, now or once it is installed.
function offlineTakeOver(worker) {
  if (!worker) return;
  const tell = () => { if (worker.state === 'installed') worker.postMessage('take over'); };
  worker.addEventListener('statechange', tell);
  tell();
}

function offlineSetUp() {
  if (!('serviceWorker' in navigator)) return;
  const workers = navigator.serviceWorker;
  const fromAnOlderWorker = workers.controller !== null;
  workers.addEventListener('controllerchange', () => {
    if (fromAnOlderWorker) call.setNotice('a new build of the page is here: reload for it');
  });
  workers.register('worker.js').then((registration) => {
    // This page has all it needs: the caches that no open page came from may go.
    if (workers.controller) workers.controller.postMessage('loaded');
    offlineTakeOver(registration.waiting);
    offlineTakeOver(registration.installing);
    registration.addEventListener('updatefound', () => offlineTakeOver(registration.installing));
  }, (error) => console.warn('pocketbf: the page is not kept offline: ' + error.message));
}
