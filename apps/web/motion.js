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

    // A part with moving pictures: held still while out of sight. A part inside one already
    // watched goes with it (the style sheets hold whatever is under an unseen part): each
    // watched part costs the page a test in every frame it draws. Parts are sorted out once
    // the batch that made them is drawn, parents first, and parts that left the page let go.
    const pending = [];
    function watcher(e) {
      for (let p = e; p; p = p.parentElement) if (watched.has(p)) return p;
      return null;
    }
    function settle() {
      pruning = false;
      for (const e of pending.splice(0)) {
        if (!e.isConnected || watched.has(e) || (e.parentElement && watcher(e.parentElement))) continue;
        watched.add(e);
        seen.observe(e);
      }
      for (const old of watched) {
        if (old.isConnected) continue;
        seen.unobserve(old);
        watched.delete(old);
      }
    }
    function watch(e) {
      if (!seen) return;
      pending.push(e);
      if (pruning) return;
      pruning = true;
      queueMicrotask(settle);
    }

    return {
      watch,
      // Whether a part may be in sight: false once it, or the watched part it is in, is known
      // to be scrolled away. A part asked about the first time is watched from then on (or goes
      // with the part it is in) and counts as seen until told.
      seen(e) {
        if (!seen) return true;
        const w = watcher(e);
        if (!w) {
          watch(e);
          return true;
        }
        return !w.classList.contains('kw-unseen');
      },
      // Told of every watched part that comes into sight or leaves it, with what is in it:
      // (element, seen).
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
