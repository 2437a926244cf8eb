// Links that hold a program: the page's address with #code= and the commands, so that no server
// ever sees them. + - . ; stand as they are; < > [ ] are written %3C %3E %5B %5D, which every
// place a link is pasted into keeps whole. Opening such a link starts a fresh session with its
// code pasted into the editor.
'use strict';

const LINK_START = '#code=';
const LINK_COMMANDS = '+-><;[.]';
const CODE_CAPACITY = 999; // the code buffer's commands (SYSTEM_CODE_CAPACITY)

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

// The link's code, taken off the address so that a reload resumes the session it began.
function linkTake() {
  const found = linkCode(location.hash);
  if (found) history.replaceState(null, '', location.href.split('#')[0]);
  return found;
}

// Share: a link to the code on the clipboard, or shown to copy by hand where the browser keeps
// the clipboard.
async function linkShare() {
  const link = linkOf(call.code());
  try {
    await navigator.clipboard.writeText(link);
    call.setNotice('a link to this code is on the clipboard');
  } catch (error) {
    $('share-link').value = link;
    openDialog($('share'));
    $('share-link').select();
  }
}

// A link opened in the page's own tab: a fresh session with its code.
function linkOpened() {
  const found = linkTake();
  if (found) call.newSession(found.code, found.notice);
}
