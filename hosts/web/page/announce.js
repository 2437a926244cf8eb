// What the live region tells a screen reader: of each status line, only the parts that are news,
// the end of a run, a notice, a pause; never a count that merely went on (the commands of a run,
// the code used, a resume's percent).
'use strict';

let statusParts = null; // the parts of the status line before
const SEPARATOR = ' \u00b7 ';
const COUNTING_WORDS = /^(?:running|paused|resuming|commands?|)$/;

const shapeOf = (part) => part.replace(/\d[\d,]*/g, '#');
const isCount = (part) =>
  part.replace(/[\d,/%]/g, ' ').trim().split(/\s+/).every((word) => COUNTING_WORDS.test(word));

function announce(status) {
  const parts = status.split(SEPARATOR);
  if (statusParts) {
    const shapes = new Set(statusParts.map(shapeOf));
    const news = parts.filter((part) => !statusParts.includes(part) &&
                                        !(isCount(part) && shapes.has(shapeOf(part))));
    if (news.length) $('announce').textContent = news.join(SEPARATOR);
  }
  statusParts = parts;
}
