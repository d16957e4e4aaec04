// The page's own input beyond taps: buy buttons that repeat while held, and the game's
// keyboard shortcuts. The game decides what a key or a press does; the page only times the
// repeats and names the keys.
'use strict';

(function (root) {
  const FIRST_REPEAT_MS = 400;
  const REPEAT_MS = 100;
  const LETTERS = new Set(['Q', 'M', 'K', 'B']);

  // The game's name of a key press, or null: "1" … "9", "Shift+1" … "Shift+9" (by the key's
  // place, so that Shift on any layout still means the digit), "Q", "M", "K", "B".
  function keyName(e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return null;
    const m = /^(?:Digit|Numpad)([1-9])$/.exec(e.code || '');
    if (m) return (e.shiftKey ? 'Shift+' : '') + m[1];
    const letter = String(e.key || '').toUpperCase();
    return !e.shiftKey && LETTERS.has(letter) ? letter : null;
  }

  function typing(target) {
    return !!(target && target.closest && target.closest('input, textarea, select, [contenteditable="true"]'));
  }

  // `press(id)` clicks a node and draws what changed, answering whether the game took it;
  // `live()` whether the game runs and listens (no sheet, no pause); `key(name)` hands a
  // shortcut to the game.
  function createInput({ host, document: doc, press, live, key, timers = root }) {
    let held = null; // { button, id, timer }
    let swallow = null; // the button whose release must not click once more

    function stop() {
      if (!held) return;
      timers.clearTimeout(held.timer);
      held = null;
    }

    function repeat() {
      if (!held) return;
      const b = held.button;
      if (!b.isConnected || b.classList.contains('disabled') || b.closest('.off') || !live() || !press(held.id)) return stop();
      if (b.classList.contains('disabled')) return stop();
      held.timer = timers.setTimeout(repeat, REPEAT_MS);
    }

    host.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      const b = e.target.closest && e.target.closest('.btn[data-repeat]');
      if (!b || !host.contains(b) || b.classList.contains('disabled') || b.closest('.off') || !live()) return;
      stop();
      // The first buy comes with the press, not the release.
      swallow = b;
      if (!press(Number(b.id))) return;
      // A finger stays captured by what it touched: let go so that sliding off is seen.
      if (b.hasPointerCapture && b.hasPointerCapture(e.pointerId)) b.releasePointerCapture(e.pointerId);
      held = { button: b, id: Number(b.id), timer: timers.setTimeout(repeat, FIRST_REPEAT_MS) };
    });
    for (const type of ['pointerup', 'pointercancel']) doc.addEventListener(type, stop, true);
    host.addEventListener('pointerout', (e) => {
      if (held && e.target.closest && e.target.closest('.btn[data-repeat]') === held.button && !held.button.contains(e.relatedTarget)) stop();
    });
    // The click that ends a press was the press's own buy.
    host.addEventListener(
      'click',
      (e) => {
        if (!swallow) return;
        const b = e.target.closest && e.target.closest('.btn[data-repeat]');
        const mine = b === swallow && e.detail > 0;
        swallow = null;
        if (mine) e.stopImmediatePropagation();
      },
      true,
    );
    host.addEventListener('contextmenu', (e) => {
      if (e.target.closest && e.target.closest('.btn[data-repeat]')) e.preventDefault();
    });

    root.addEventListener('keydown', (e) => {
      if (e.repeat || typing(e.target) || !live()) return;
      const name = keyName(e);
      if (!name) return;
      e.preventDefault();
      key(name);
    });
    root.addEventListener('blur', stop);

    return {
      get holding() {
        return held !== null;
      },
      stop,
    };
  }

  const api = { createInput, keyName, FIRST_REPEAT_MS, REPEAT_MS };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).input = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
