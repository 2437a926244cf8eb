// Links that hold a program or a whole session, in the page address's fragment, which no server
// ever sees.
// - #code= and the commands: + - . ; stand as they are; < > [ ] are written %3C %3E %5B %5D,
//   which every place a link is pasted into keeps whole. Opening one starts a fresh session with
//   its code pasted into the editor.
// - #session= and the session's recording, deflated and in base64url, where that fits in
//   SESSION_LINK_LIMIT characters. Opening one replays the session, as Replay does.
// Share shows both, each with a Copy button.
'use strict';

const LINK_START = '#code=';
const LINK_COMMANDS = '+-><;[.]';
const CODE_CAPACITY = 999; // the code buffer's commands (SYSTEM_CODE_CAPACITY)
const SESSION_START = '#session=';
const SESSION_LINK_LIMIT = 8000; // characters after #session=: a link mails and chats keep whole

function linkOf(code) {
  const escaped = code.replace(/[<>[\]]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
  return location.href.split('#')[0] + LINK_START + escaped;
}

function linkDecoded(text) {
  try {
    return decodeURIComponent(text);
  } catch (error) { // a torn escape: each whole one decoded, the rest as it stands
    return text.replace(/%([0-9a-f]{2})/gi, (escape, hex) => String.fromCharCode(parseInt(hex, 16)));
  }
}

// The code of a link's fragment, and the notice of the characters left out (no commands, or past
// the code buffer's room); null where the fragment holds no code.
function linkCode(hash) {
  if (!hash.startsWith(LINK_START)) return null;
  let code = '', ignored = 0;
  for (const c of linkDecoded(hash.slice(LINK_START.length))) {
    if (LINK_COMMANDS.includes(c) && code.length < CODE_CAPACITY) code += c;
    else ignored++;
  }
  const notice = ignored === 0 ? '' : `the link's code: ${ignored} character` +
    (ignored === 1 ? '' : 's') + ` ignored (only commands are taken, ${CODE_CAPACITY} at most)`;
  return { code, notice };
}

// A recording deflated, in base64url (the letters, digits, - and _, no padding).
async function sessionPacked(text) {
  const deflated = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  const bytes = new Uint8Array(await new Response(deflated).arrayBuffer());
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The session of a link's fragment, { session: its recording's text }, or { code: '', notice }
// where it cannot be read. A fragment longer than any link Share makes is refused unread, so
// that no link inflates to more than a few megabytes.
async function linkSession(packed) {
  if (packed.length > SESSION_LINK_LIMIT)
    return { code: '', notice: `the link's session is too long: ${packed.length} characters, ` +
                               `${SESSION_LINK_LIMIT} at most` };
  try {
    const binary = atob(packed.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const inflated = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return { session: await new Response(inflated).text(), notice: '' };
  } catch (error) {
    return { code: '', notice: 'the link\'s session cannot be read' };
  }
}

// The link's code ({ code, notice }) or session ({ session, notice }), taken off the address so
// that a reload resumes the session it began; null where the address holds neither.
async function linkTake() {
  const hash = location.hash;
  const found = hash.startsWith(SESSION_START) ? await linkSession(hash.slice(SESSION_START.length))
                                               : linkCode(hash);
  if (found) history.replaceState(null, '', location.href.split('#')[0]);
  return found;
}

// The link to the session so far, or the reason there is none.
async function sessionLink() {
  let text;
  try {
    text = program.FS.readFile(RECORDING, { encoding: 'utf8' });
  } catch (error) {
    return { trouble: 'This session is not recorded.' };
  }
  const packed = await sessionPacked(text);
  if (packed.length > SESSION_LINK_LIMIT)
    return { trouble: `This session is too long for a link: ${packed.length} characters, ` +
                      `${SESSION_LINK_LIMIT} at most. Save recording keeps it whole.` };
  return { link: location.href.split('#')[0] + SESSION_START + packed };
}

// Share: the dialog with the links to the code and to the session so far, each to copy.
async function linkShare() {
  const session = await sessionLink();
  $('code-link').value = linkOf(call.code());
  $('session-link').value = session.link || '';
  $('copy-session-link').disabled = !session.link;
  $('share-trouble').textContent = session.trouble || '';
  openDialog($('share'));
}

// Copy: the link of the field on the clipboard, the dialog closed; where the browser keeps the
// clipboard to itself, the link selected to copy by hand.
async function linkCopy(field, what) {
  try {
    await navigator.clipboard.writeText($(field).value);
    $('share').close();
    call.setNotice(`a link to ${what} is on the clipboard`);
  } catch (error) {
    $('share-trouble').textContent = 'The browser keeps the clipboard to itself: copy the link ' +
                                     'from its field.';
    $(field).focus();
    $(field).select();
  }
}

// A link opened in the page's own tab: a fresh session with its code, or its session replayed.
async function linkOpened() {
  const found = await linkTake();
  if (!found) return;
  if (found.session === undefined) {
    call.newSession(found.code, found.notice);
    return;
  }
  program.FS.writeFile('/replay.script', found.session);
  call.replay('/replay.script');
}
