// The two rewarded-video providers of the web build, played by a "sponsored video"
// overlay with a countdown that the player may close early.
//   First provider: loads one video per run when asked, ready about a second later;
//     shown: opening, started, then rewarded + closed at the end (closed only if cut short).
//   Second provider: ready whenever no video is on screen; its result is finished, or
//     skipped when cut short.
// Page parameters: ?ads=off (no video ever), ?ads=second (the first provider finds none),
// ?adSeconds=N (length of a video).
'use strict';

(function (root) {
  const SPOTS = [
    ['VOLTA COLA', 'Recharge yourself.', '#f43f5e', '#7c2d12'],
    ['GRIDLINK', 'Your city, always on.', '#0ea5e9', '#1e3a8a'],
    ['SUNNY SIDE', 'Breakfast, solar powered.', '#f59e0b', '#9a3412'],
    ['OHM SWEET OHM', 'Smart homes that save.', '#22c55e', '#14532d'],
  ];

  function createAds({ deliver, params, document: doc }) {
    const mode = params.get('ads') || 'on';
    const seconds = Math.max(1, Math.min(60, Number(params.get('adSeconds')) || 5));
    let firstLoadAsked = false;
    let firstLoaded = false;
    let showing = null; // { provider, el, timer, left, ... }
    let spot = 0;

    const firstEvent = (event, text = '', amount = 0) => deliver((game) => game.adFirstEvent(event, text, amount));

    function open(provider) {
      const [brand, line, a, b] = SPOTS[spot++ % SPOTS.length];
      const el = doc.createElement('div');
      el.className = 'ad-overlay';
      el.dataset.provider = provider;
      el.setAttribute('role', 'dialog');
      el.setAttribute('aria-label', 'Sponsored video');
      el.innerHTML =
        `<div class="ad-video" style="--ad-a:${a};--ad-b:${b}">` +
        '<div class="ad-bubbles"><i></i><i></i><i></i><i></i><i></i><i></i></div>' +
        `<div class="ad-brand">${brand}</div><div class="ad-line">${line}</div></div>` +
        '<div class="ad-top"><span class="ad-tag">Sponsored video</span>' +
        `<span class="ad-count" aria-live="polite">Reward in <b>${seconds}</b></span>` +
        '<button class="ad-close" type="button" aria-label="Close the video">×</button></div>' +
        '<div class="ad-progress"><i></i></div>';
      doc.body.appendChild(el);
      const state = { provider, el, left: seconds, last: performance.now(), done: false };
      el.querySelector('.ad-close').addEventListener('click', (e) => {
        e.stopPropagation();
        finish(state, false);
      });
      el.querySelector('.ad-progress i').style.animationDuration = seconds + 's';
      state.timer = setInterval(() => tick(state), 100);
      showing = state;
      return state;
    }

    function tick(state) {
      const now = performance.now();
      // The video does not play on while the page is hidden.
      if (!doc.hidden) state.left -= (now - state.last) / 1000;
      state.last = now;
      state.el.classList.toggle('ad-held', !!doc.hidden);
      const shown = Math.max(0, Math.ceil(state.left));
      const b = state.el.querySelector('.ad-count b');
      if (b && b.textContent !== String(shown)) b.textContent = String(shown);
      if (state.left <= 0) finish(state, true);
    }

    function finish(state, watched) {
      if (state.done) return;
      state.done = true;
      clearInterval(state.timer);
      if (state.provider === 'first') {
        if (watched) firstEvent('rewarded', 'coins', 1);
        firstEvent('closed');
      } else {
        deliver((game) => game.adSecondResult(watched ? 2 : 1));
      }
      const close = () => {
        state.el.remove();
        if (showing === state) showing = null;
      };
      if (watched) {
        state.el.classList.add('ad-earned');
        state.el.querySelector('.ad-count').textContent = 'Reward earned!';
        setTimeout(close, 700);
      } else {
        close();
      }
    }

    function call(what, args) {
      switch (what) {
        case 'ads.first.init':
        case 'ads.second.init':
          return null;
        case 'ads.first.load':
          if (firstLoadAsked) return null;
          firstLoadAsked = true;
          setTimeout(() => {
            if (mode === 'on') {
              firstLoaded = true;
              firstEvent('loaded');
            } else {
              firstEvent('failedToLoad', 'No fill');
            }
          }, 1000);
          return null;
        case 'ads.first.loaded':
          return firstLoaded && !showing;
        case 'ads.first.show':
          if (!firstLoaded || showing) return false;
          firstLoaded = false;
          open('first');
          firstEvent('opening');
          firstEvent('started');
          return true;
        case 'ads.second.ready':
          return mode !== 'off' && !showing;
        case 'ads.second.show':
          if (mode === 'off' || showing) return false;
          open('second');
          return true;
        default:
          return null;
      }
    }

    return {
      call,
      get showing() {
        return showing ? showing.provider : null;
      },
      // Ends the video on screen as if it had run to its end (tests, tools).
      finishNow() {
        if (showing) finish(showing, true);
      },
    };
  }

  const api = { createAds };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).ads = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
