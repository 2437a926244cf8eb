// The page's dialogs (the keys, the link to copy): modal, each with a Close button, closed by
// Escape or by a tap outside it. Once one closes no control keeps the focus, so that Space and
// Enter are the program's keys again and do not press the button that opened it.
'use strict';

function openDialog(dialog) {
  if (!dialog.open) dialog.showModal();
}

const dialogOpen = () => document.querySelector('dialog[open]') !== null;

function dialogsSetUp() {
  for (const dialog of document.querySelectorAll('dialog')) {
    dialog.querySelector('.close').addEventListener('click', () => dialog.close());
    // A tap on the backdrop is a tap on the dialog, outside its box.
    dialog.addEventListener('click', (event) => {
      const box = dialog.getBoundingClientRect();
      const inside = event.clientX >= box.left && event.clientX <= box.right &&
                     event.clientY >= box.top && event.clientY <= box.bottom;
      if (event.target === dialog && !inside) dialog.close();
    });
    dialog.addEventListener('close', () => document.activeElement.blur());
  }
}
