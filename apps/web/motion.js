// Decorative loops run only where someone can see them. A part scrolled out of sight gets
// the class kw-unseen and the page, while it is hidden, kw-hidden on <html>; the style
// sheets hold the animations under them still (each keeps its phase, so nothing jumps
// when it comes back). Only classes change, and only when visibility does.
'use strict';

(function (root) {
  function createMotion({ document: doc, IntersectionObserver: Observer }) {
    const watched = new Set();
    const listeners = [];
    let pruning = false;
    // Some rows' height of margin: a part about to scroll in is already moving.
    const seen = Observer
      ? new Observer(
          (entries) => {
            for (const entry of entries) {
              entry.target.classList.toggle('kw-unseen', !entry.isIntersecting);
              for (const fn of listeners) fn(entry.target, entry.isIntersecting);
            }
          },
          { rootMargin: '120px' },
        )
      : null;

    function hidden() {
      doc.documentElement.classList.toggle('kw-hidden', !!doc.hidden);
    }
    doc.addEventListener('visibilitychange', hidden);
    hidden();

    // A part with moving pictures: held still while out of sight. Parts that left the page are
    // let go once the batch that made this one is drawn (this one is not in it yet).
    function watch(e) {
      if (!seen) return;
      watched.add(e);
      seen.observe(e);
      if (pruning) return;
      pruning = true;
      queueMicrotask(() => {
        pruning = false;
        for (const old of watched) {
          if (old.isConnected) continue;
          seen.unobserve(old);
          watched.delete(old);
        }
      });
    }

    return {
      watch,
      // Whether a part may be in sight: false once it is known to be scrolled away. A part
      // asked about the first time is watched from then on and counts as seen until told.
      seen(e) {
        if (!seen) return true;
        if (!watched.has(e)) watch(e);
        return !e.classList.contains('kw-unseen');
      },
      // Told of every watched part that comes into sight or leaves it: (element, seen).
      onSeen(fn) {
        listeners.push(fn);
      },
      get watching() {
        return watched.size;
      },
    };
  }

  const api = { createMotion };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).motion = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
