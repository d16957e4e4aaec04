// The page: loads the game module, feeds it time and input, draws its scene, and plays the
// outside world (storage, ads, game services, the device). It ticks the game at the first
// animation frame at or after the game's next due change, or at the next input, and sleeps
// in between: the frames it skips would have changed nothing (the game's due times say so).
// Page parameters: ?scene=N to start elsewhere than the tutorial, ?signin=fail,
// ?ads=off|second, ?adSeconds=N, ?sw=off (no offline cache).
'use strict';

(function () {
  const KW = window.KW;
  const params = new URLSearchParams(location.search);
  const MAX_DT = 0.5; // a longer gap than planned is the page stalling, not play time
  const FRAME_MS = 1000 / 60;
  // A sleeping page's timer fires this much ahead of the due frame while the display draws on
  // its own beat (an animation runs), where a frame asked for early in a beat is mostly that
  // beat's; or this much after it while the display draws only on request, when a frame asked
  // for is drawn at once with the time of the beat just gone.
  const WAKE_EARLY_MS = 2;
  const WAKE_AFTER_MS = 1;
  let onRequest = false; // the last wake told that the display draws on request
  let framePeriod = FRAME_MS;
  let lastFrameTs = null; // the last animation frame's time, ticked or not
  const host = document.getElementById('game');
  const splash = document.getElementById('splash');
  const cover = document.getElementById('cover');
  const toasts = document.getElementById('toasts');

  // frames: ticks; early: frames a sleeping page woke to before its due one; late: ticks a
  // frame or more after it.
  const metrics = { navigationToFirstFrameMs: null, moduleReadyMs: null, frames: 0, early: 0, late: 0 };
  const pauseReasons = new Set();
  const queue = [];
  let game = null;
  let view = null;
  let batch = null; // reads the game's frame batches out of its memory
  let lastTs = null;
  let rafId = 0;
  let sleepTimer = 0;
  let dueAt = null; // the performance time of the planned tick, while asleep
  let plannedSleep = 0; // seconds the page meant to sleep after its last tick
  let closed = false;
  let flushing = false;
  let linkedSave = '';
  let sheets = 0;
  let shown = false; // the first scene is drawn: replies may reach the game

  // A script the first frame does not need, fetched when first wanted (the offline cache
  // holds it all the same). A failed load may be tried again.
  const scripts = new Map();
  function loadScript(src) {
    if (!scripts.has(src)) {
      const loading = new Promise((resolve, reject) => {
        const el = document.createElement('script');
        el.src = src;
        el.onload = resolve;
        el.onerror = () => {
          scripts.delete(src);
          el.remove();
          reject(new Error(src + ' could not be loaded'));
        };
        document.head.appendChild(el);
      });
      scripts.set(src, loading);
    }
    return scripts.get(src);
  }

  // Start-up work in tasks of its own: one long task would hold input (and the first paint
  // of anything else) until all of it is done.
  function nextTask() {
    if (window.scheduler && typeof window.scheduler.yield === 'function') return window.scheduler.yield();
    return new Promise((resolve) => setTimeout(resolve, 0));
  }

  // Answers from the outside world reach the game only outside its own calls.
  function deliver(fn) {
    queue.push(fn);
    if (queue.length === 1) queueMicrotask(flushQueue);
  }
  function flushQueue() {
    if (flushing || !game || !shown) return;
    flushing = true;
    const any = queue.length > 0;
    try {
      while (queue.length) {
        const fn = queue.shift();
        try {
          fn(game);
        } catch (e) {
          console.error('kilowatt: a reply to the game failed', e);
        }
      }
    } finally {
      flushing = false;
    }
    if (any) wake();
  }

  // A tick at the next animation frame: after input, a reply, a resume.
  function wake() {
    if (sleepTimer) clearTimeout(sleepTimer);
    sleepTimer = 0;
    dueAt = null;
    if (!rafId && !closed && game) rafId = requestAnimationFrame(frame);
  }

  // Until the game's next due change: an animation frame when that is the next one, a timer
  // just ahead of it when later, nothing when only input can change something. The tick is due
  // in the first frame on the display's beat at or after the due time; the timer asks for it
  // by the display's way of drawing (below), as a frame that comes early ticks for nothing and
  // asks for the next.
  function sleep() {
    if (closed || pauseReasons.size || rafId || sleepTimer) return;
    const due = game.nextDue();
    if (!(due * 1000 > FRAME_MS)) return wake();
    plannedSleep = due;
    if (due === Infinity) return;
    dueAt = lastTs + due * 1000;
    const dueFrame = lastTs + Math.ceil((dueAt - 0.01 - lastTs) / framePeriod) * framePeriod;
    sleepTimer = setTimeout(() => {
      sleepTimer = 0;
      if (!rafId && !closed) rafId = requestAnimationFrame(frame);
    }, Math.max(0, dueFrame - performance.now() + (onRequest ? WAKE_AFTER_MS : -WAKE_EARLY_MS)));
  }

  // The display's beat, from the gaps between frames: a gap is a whole number of beats. Frame
  // times are coarse (a tenth of a millisecond), so long gaps weigh more: a second's sleep
  // foretold with the beat of one gap would drift by some milliseconds, a frame late.
  function beat(gap) {
    const n = Math.round(gap / framePeriod);
    if (!(n >= 1 && n <= 600) || Math.abs(gap - n * framePeriod) > 0.25 * framePeriod) {
      if (gap > 2 && gap < 0.75 * framePeriod) framePeriod = gap; // a faster display
      return;
    }
    framePeriod += (gap / n - framePeriod) * Math.min(1, n / 64);
  }

  function clockArgs() {
    const d = new Date();
    return [performance.now() / 1000, d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
  }
  function syncClock() {
    game.setClock(...clockArgs());
  }

  function toast(text, tone) {
    const t = document.createElement('div');
    t.className = 'toast ' + (tone || '');
    t.textContent = text;
    toasts.appendChild(t);
    setTimeout(() => t.classList.add('leaving'), 2600);
    setTimeout(() => t.remove(), 3100);
  }

  // One sheet at a time; `onClose` runs once it has gone, whatever took it away.
  function overlay(kind, html, onClose) {
    document.querySelectorAll('.svc-overlay').forEach((o) => o.close());
    const o = document.createElement('div');
    o.className = 'svc-overlay';
    o.dataset.screen = kind;
    o.setAttribute('role', 'dialog');
    o.innerHTML = `<div class="svc-card"><button class="svc-close" type="button" aria-label="Close">×</button>${html}</div>`;
    // A sheet is named by its title.
    const title = o.querySelector('h2');
    if (title) {
      title.id = 'sheet-title-' + ++sheets;
      o.setAttribute('aria-labelledby', title.id);
    }
    o.setAttribute('aria-modal', 'true');
    o.close = () => {
      if (!o.isConnected) return;
      o.remove();
      if (onClose) onClose();
    };
    o.addEventListener('click', (e) => {
      if (e.target === o || e.target.closest('.svc-close')) o.close();
    });
    document.body.appendChild(o);
    return o;
  }

  const storage = {
    getItem(k) {
      try {
        return window.localStorage.getItem(k);
      } catch {
        return null;
      }
    },
    setItem(k, v) {
      window.localStorage.setItem(k, v);
    },
    removeItem(k) {
      try {
        window.localStorage.removeItem(k);
      } catch {
        // nothing to remove where there is no storage
      }
    },
  };

  const ads = KW.ads.createAds({ deliver, params, document });
  const services = KW.services.createServices({
    records: {
      read: () => (game ? game.servicesRecords() : null),
      // `now`: on disk at once (the player's token), not with the next save.
      write: (text, now) => deliver((g) => g.keepServicesRecords(text) && now && g.flush()),
    },
    deliver,
    params,
    toast,
    overlay,
    text: (key) => (game ? game.text(key) : ''),
    language: () => (game ? Math.max(0, game.language()) : 0),
    fetch: window.fetch ? (...a) => window.fetch(...a) : null,
    storage,
    events: window,
    live: () => !!game && !closed,
  });
  const saves = KW.saves.createSaves({
    document,
    overlay,
    pause: (on) => setPaused('saves', on),
    game: () => game,
    notices: (() => {
      try {
        return window.sessionStorage;
      } catch {
        return null;
      }
    })(),
    reload: () => location.reload(),
  });

  const travel = KW.travel.createTravel({
    document,
    sheets: saves.sheets,
    game: () => game,
    qr: () => loadScript('qrcode.js').then(() => KW.qr),
    base: () => location.origin + location.pathname + location.search,
  });

  const guard = KW.guard.createGuard({
    document,
    storage,
    session: (() => {
      try {
        return window.sessionStorage;
      } catch {
        return { getItem: () => null, setItem() {}, removeItem() {} };
      }
    })(),
    navigator,
    language: () => (game ? game.language() : -1),
    // Another tab plays now: this one saves and stops (its quit handler writes the save).
    onLost: () => {
      saves.close();
      closeGame();
      cover.hidden = true;
    },
    onExport: () => {
      if (game && !closed) saves.show('export');
    },
    reload: () => location.reload(),
  });

  function showCover(kind) {
    cover.dataset.kind = kind;
    cover.querySelector('.cover-title').textContent = kind === 'closed' ? 'Kilowatt is closed' : 'Paused';
    cover.querySelector('.cover-hint').textContent = kind === 'closed' ? 'Tap to start again' : 'Tap to continue';
    cover.hidden = false;
  }

  function setPaused(reason, on) {
    const before = pauseReasons.size > 0;
    if (on) pauseReasons.add(reason);
    else pauseReasons.delete(reason);
    const after = pauseReasons.size > 0;
    if (before === after || !game || closed) return;
    syncClock();
    game.pause(after);
    if (!after) lastTs = null;
    drawChanges();
    view.freeze(after);
    if (!after) wake();
  }

  function closeGame() {
    if (closed || !game) return;
    syncClock();
    game.quit();
    closed = true;
    showCover('closed');
  }

  // Requests of the game to the page: one JSON answer each, never a throw.
  function dispatch(what, args) {
    if (what === 'log') {
      const [level, line] = args;
      (level === 'error' ? console.error : level === 'warning' ? console.warn : console.log)(line);
      return null;
    }
    if (what === 'storage.read') return storage.getItem(args[0]);
    if (what === 'storage.write') {
      const isSave = args[0] === 'kilowatt.save';
      try {
        storage.setItem(args[0], args[1]);
        if (isSave) guard.saved(true);
        return true;
      } catch (e) {
        console.error('kilowatt: browser storage refused the save (' + (e && e.name) + ')');
        if (isSave) guard.saved(false, e && e.name);
        return false;
      }
    }
    if (what.startsWith('ads.')) return ads.call(what, args);
    if (what.startsWith('services.')) return services.call(what, args);
    if (what === 'os.toBack') {
      deliver(() => {
        showCover('paused');
        setPaused('cover', true);
      });
      return null;
    }
    if (what === 'os.quit') {
      deliver(closeGame);
      return null;
    }
    if (what === 'os.openUrl') {
      window.open(String(args[0]), '_blank', 'noopener');
      return null;
    }
    if (what === 'os.prefersReducedMotion') return !!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches);
    if (what === 'os.display') {
      const [reduceMotion, highContrast, textPercent] = args;
      const html = document.documentElement;
      html.classList.toggle('reduce-motion', !!reduceMotion);
      html.classList.toggle('theme-contrast', !!highContrast);
      html.style.setProperty('--text-zoom', String(Math.max(1, Math.min(2, Number(textPercent) / 100 || 1))));
      html.dataset.textSize = String(textPercent);
      return null;
    }
    if (what === 'os.vibrate') {
      if (navigator.vibrate) navigator.vibrate(Math.max(0, Math.min(100, Number(args[0]) || 0)));
      return null;
    }
    if (what === 'os.saveScreen') {
      const screen = String(args[0]);
      deliver(() => (travel.handles(screen) ? travel.show(screen) : saves.show(screen)));
      return null;
    }
    console.warn('kilowatt: the page does not know the request ' + what);
    return null;
  }

  const bridge = {
    call(what, argsText) {
      try {
        const answer = dispatch(what, JSON.parse(argsText));
        return JSON.stringify(answer === undefined ? null : answer);
      } catch (e) {
        console.error('kilowatt: the page could not answer ' + what, e);
        return 'null';
      }
    },
  };

  function drawChanges() {
    if (view.applyFrame(batch, game.frame())) drawTree();
  }

  // A new scene comes whole, as JSON; the game starts its table of names again with it.
  function drawTree() {
    view.apply(JSON.parse(game.tree()));
    batch.reset();
  }

  // Input reaches the game at once; what it changes is drawn in the frame it came in, and the
  // game may be due again sooner than it said before.
  function answer(result) {
    wake();
    return result;
  }

  function frame(ts) {
    rafId = 0;
    if (lastFrameTs !== null) beat(ts - lastFrameTs);
    lastFrameTs = ts;
    if (closed || pauseReasons.size) return;
    // A timer may wake the page a little early: the tick waits for the frame it was due at.
    // A frame even a little short of it would tick for nothing and need the next one too.
    if (dueAt !== null && ts < dueAt - 0.01) {
      metrics.early++;
      onRequest = true;
      rafId = requestAnimationFrame(frame);
      return;
    }
    // A frame a beat or more after the one the tick was due at: the timer was late.
    if (dueAt !== null && ts - dueAt > framePeriod + 0.2) {
      metrics.late++;
      onRequest = false;
    }
    dueAt = null;
    const dt = lastTs === null ? 1 / 60 : Math.min(Math.max((ts - lastTs) / 1000, 0), plannedSleep + MAX_DT);
    plannedSleep = 0;
    lastTs = ts;
    try {
      flushQueue();
      if (game.tick(dt, ...clockArgs())) drawChanges();
    } catch (e) {
      // The module cannot go on after a fault; say so instead of failing every frame.
      console.error('kilowatt: the game stopped', e);
      closed = true;
      showCover('closed');
      cover.querySelector('.cover-title').textContent = 'Something went wrong';
      return;
    }
    metrics.frames++;
    sleep();
    if (metrics.navigationToFirstFrameMs === null) {
      metrics.navigationToFirstFrameMs = Math.round(performance.now());
      performance.mark('kilowatt-first-frame');
      document.documentElement.dataset.ready = 'true';
      splash.classList.add('gone');
      setTimeout(() => splash.remove(), 600);
      travel.openLink(linkedSave);
    }
  }

  // The back key closes the sheet on top first: the save's screens, or the services' ones.
  function closeSheet() {
    if (saves.close()) return true;
    const sheet = document.querySelector('.svc-overlay');
    if (!sheet) return false;
    sheet.close();
    return true;
  }

  function wireInput() {
    const unlock = () => KW.audio.unlock();
    window.addEventListener('pointerdown', unlock, { capture: true });
    window.addEventListener('keydown', unlock, { capture: true });
    document.addEventListener('touchstart', () => {}, { passive: true }); // lets :active work on touch

    window.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && closeSheet()) {
        e.preventDefault();
      } else if (e.key === 'Escape' && !closed && !pauseReasons.size) {
        e.preventDefault();
        game.key('Escape');
        wake();
      } else if (!cover.hidden && (e.key === 'Enter' || e.key === ' ')) {
        e.preventDefault();
        cover.click();
      }
    });
    cover.addEventListener('click', () => {
      if (closed) {
        location.reload();
        return;
      }
      cover.hidden = true;
      setPaused('cover', false);
    });

    // The phone's back gesture is the game's back key, as on Android.
    if (params.get('back') !== 'off') {
      history.pushState({ kilowatt: true }, '');
      window.addEventListener('popstate', () => {
        if (closeSheet()) return history.pushState({ kilowatt: true }, '');
        if (closed || pauseReasons.size) return;
        history.pushState({ kilowatt: true }, '');
        game.key('Escape');
        wake();
      });
    }

    document.addEventListener('visibilitychange', () => {
      if (document.hidden) KW.audio.suspend();
      else KW.audio.resume();
      setPaused('hidden', document.hidden);
    });
    window.addEventListener('pagehide', closeGame);
    window.addEventListener('pageshow', (e) => {
      if (e.persisted && closed) location.reload();
    });
  }

  function fail(message, error) {
    console.error('kilowatt: ' + message, error || '');
    splash.classList.add('failed');
    splash.querySelector('.splash-status').textContent = message;
  }

  async function start() {
    if (typeof window.createKilowatt !== 'function') return fail('The game could not be loaded.');
    let Module;
    try {
      Module = await window.createKilowatt({ kwHost: bridge });
    } catch (e) {
      return fail('The game could not be started.', e);
    }
    metrics.moduleReadyMs = Math.round(performance.now());
    // The store is read and written only by the tab that holds the writer lock.
    await guard.acquire();
    game = new Module.Game();
    batch = KW.batch.createReader(Module);
    // The services' records moved into the save; an older page kept them beside it. The old
    // copy goes once the save holds them, so an import without records cannot bring it back.
    const legacy = storage.getItem(KW.services.LEGACY_KEY);
    if (legacy !== null) {
      const moved = !!game.servicesRecords() || (game.keepServicesRecords(legacy) && game.flush());
      if (moved) storage.removeItem(KW.services.LEGACY_KEY);
    }
    const motion = KW.motion.createMotion({ document, IntersectionObserver: window.IntersectionObserver });
    // The game learns which parts are scrolled away: their labels need no frame of their own.
    // One that comes back is brought up to date in the next frame, before the margin is crossed.
    motion.onSeen((e, seen) => {
      if (!game || !e.id) return;
      game.sight(Number(e.id), seen);
      if (seen) wake();
    });
    view = KW.view.createView({
      host,
      document,
      art: KW.art,
      audio: KW.audio,
      watch: motion.watch,
      seen: motion.seen,
      onSeen: motion.onSeen,
      onClick: (id) => answer(game.click(id)),
      onToggle: (id, on) => answer(game.toggle(id, on)),
      onDropdown: (id, index) => answer(game.dropdown(id, index)),
    });
    KW.input.createInput({
      host,
      document,
      live: () => !closed && !pauseReasons.size && cover.hidden,
      press: (id) => {
        const took = game.click(id);
        drawChanges();
        wake();
        return took;
      },
      key: (name) => answer(game.key(name)),
    });
    // A tap on the shade around a sheet closes it, as its own close control would.
    host.addEventListener('click', (e) => {
      if (!e.target.closest('[data-name="shade"]')) return;
      const close = [...host.querySelectorAll('[data-name="closeButton"], [data-name="rebornCancel"]')].find((b) => b.offsetParent !== null);
      if (close) answer(game.click(Number(close.id)));
    });
    const scene = Number(params.get('scene'));
    // Building the scene and drawing it are the longest parts of the start: a task each.
    await nextTask();
    if (closed) return;
    syncClock();
    game.start(Number.isInteger(scene) && scene >= 0 ? scene : 0);
    await nextTask();
    if (closed) return;
    drawTree();
    // A save sent from another device leaves the address at once (a reload must not ask
    // again) and is asked about over the first frame.
    linkedSave = location.hash;
    if (travel.carriesSave(linkedSave)) history.replaceState(history.state, '', location.pathname + location.search);
    wireInput();
    window.kilowatt = {
      game,
      view,
      batch,
      ads,
      services,
      saves,
      travel,
      metrics,
      log: () => JSON.parse(game.log(0)).lines,
      find: (name) => game.find(name),
      nextDue: () => game.nextDue(),
      // A tick at animation frame time `ts` now, as if it were due (tests compare the game's
      // state at a frame with what that frame draws).
      tickAt(ts) {
        if (rafId) cancelAnimationFrame(rafId);
        if (sleepTimer) clearTimeout(sleepTimer);
        rafId = sleepTimer = 0;
        dueAt = null;
        frame(ts);
      },
      pause: (on) => setPaused('page', on),
      quit: closeGame,
    };
    shown = true;
    flushQueue();
    const notice = saves.takeNotice();
    if (notice) toast(notice, 'ok');
    if (document.hidden) setPaused('hidden', true);
    wake();
    keepOffline();
  }

  // The offline cache, once the first frame is drawn and the page has loaded: its install
  // fetches the whole site again, which must not compete with the first load.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || params.get('sw') === 'off' || !/^https?:$/.test(location.protocol)) return;
    const register = () => navigator.serviceWorker.register('sw.js').catch((e) => console.warn('kilowatt: no offline cache', e));
    if (document.readyState === 'complete') register();
    else addEventListener('load', register, { once: true });
  }
  // The save is all the player has: ask the browser not to evict it when space runs low. At
  // the first tap, as some browsers ask the player.
  if (navigator.storage && navigator.storage.persist) {
    const persist = () =>
      navigator.storage
        .persisted()
        .then((kept) => kept || navigator.storage.persist())
        .catch(() => false);
    addEventListener('pointerdown', persist, { once: true, capture: true });
  }
  start();
})();
