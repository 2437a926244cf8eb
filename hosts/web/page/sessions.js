// The sessions kept in the browser, in IndexedDB: each session's recording under a key of its
// own, put again whenever it grew, the newest SESSIONS_KEPT kept. A visit resumes the newest
// that has a button in it and did not end of itself, and carries it on under its key. Storage
// that is refused (a private window) or full gives a notice; the page goes on without it.
'use strict';

const SESSIONS_KEPT = 10;
const RECORDING = '/session.script';

const kept = {
  db: null,      // the open database; null: none
  key: 0,        // the key of the session going on; 0: none yet
  nextKey: 0,    // the key the next session carries on (a resumed one's); 0: a new key
  putSize: -1,   // the size of the recording last put
  failed: false, // a put failed: its notice was given
};

// Why the browser keeps nothing, in the status line's words.
function storageTrouble(error) {
  if (error && error.name === 'QuotaExceededError') return 'the browser\'s storage is full';
  if (error && /Security|InvalidState|NotAllowed/.test(error.name))
    return 'the browser keeps no storage for this page';
  return (error && error.message) || 'the browser keeps no storage for this page';
}

const request = (made) => new Promise((done, fail) => {
  made.onsuccess = () => done(made.result);
  made.onerror = () => fail(made.error);
});

// Opens the database; throws where the browser refuses it.
async function sessionsOpen() {
  const opening = indexedDB.open('pocketbf', 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore('sessions', { keyPath: 'key' });
  kept.db = await request(opening);
}

const store = (mode) => kept.db.transaction('sessions', mode).objectStore('sessions');

// Every session kept, the last used first.
async function sessionsList() {
  if (!kept.db) return [];
  const all = await request(store('readonly').getAll());
  return all.sort((a, b) => b.used - a.used);
}

// A recording holds a frame with a button held: a line that begins with a button's name.
const holdsButtons = (text) => /^[A-Z]/m.test(text);

// The session a visit resumes: the last used that holds a button and did not end of itself.
async function sessionToResume() {
  const [last] = await sessionsList();
  return last && !last.ended && holdsButtons(last.text) ? last : null;
}

async function sessionPut(record) {
  try {
    await request(store('readwrite').put(record));
  } catch (error) {
    if (!kept.failed) call.setNotice('the session is not kept: ' + storageTrouble(error));
    kept.failed = true;
  }
}

// Puts the recording of the session going on when it grew (or, with `ended`, as it ended).
function sessionKeep(ended = false) {
  if (!kept.db || !kept.key) return;
  let size;
  try {
    size = program.FS.stat(RECORDING).size;
  } catch (error) {
    return; // this session is not recorded
  }
  if (size === kept.putSize && !ended) return;
  kept.putSize = size;
  const text = program.FS.readFile(RECORDING, { encoding: 'utf8' });
  sessionPut({ key: kept.key, used: Date.now(), text, ended });
}

// Removes the sessions beyond the newest SESSIONS_KEPT and those with nothing to resume, but for
// the one going on.
async function sessionsPrune() {
  const all = await sessionsList();
  const gone = all.filter((s, index) => s.key !== kept.key &&
                                        (index >= SESSIONS_KEPT || !holdsButtons(s.text)));
  if (gone.length === 0) return;
  const sessions = store('readwrite');
  for (const session of gone) sessions.delete(session.key);
}

// The program begins a session: a resumed one carries on under its key, any other gets a new one.
function sessionStarts() {
  if (!kept.db) return;
  kept.key = kept.nextKey || Math.max(Date.now(), kept.key + 1);
  kept.nextKey = 0;
  kept.putSize = -1;
  sessionKeep();
  sessionsPrune().catch(() => {});
}

// The arguments of the program's first session: a link's code or session (`link`: linkTake's),
// else the session to resume, if any, copied into its files; a notice where the browser keeps
// nothing.
async function sessionsFirstArguments(settings, link) {
  const notices = link && link.notice ? [link.notice] : [];
  try {
    await sessionsOpen();
  } catch (error) {
    kept.db = null;
    notices.push('sessions are not kept: ' + storageTrouble(error));
  }
  const last = kept.db && !link ? await sessionToResume().catch(() => null) : null;
  const args = notices.length ? ['--notice', notices.join('; ')] : [];
  if (link && link.session !== undefined) {
    settings.preRun = [(module) => module.FS.writeFile('/replay.script', link.session)];
    return args.concat(['--replay', '/replay.script']);
  }
  if (link) return args.concat(['--code', link.code]);
  if (!last) return args;
  kept.nextKey = last.key;
  settings.preRun = [(module) => module.FS.writeFile('/resume.script', last.text)];
  return args.concat(['--resume', '/resume.script']);
}

// Keeps the recording as it grows during long runs (the program keeps it each time it sleeps),
// and at once when the page goes away.
function sessionsKeepGoing() {
  setInterval(sessionKeep, 500);
  window.addEventListener('pagehide', () => sessionKeep());
  document.addEventListener('visibilitychange', () => sessionKeep());
}
