// The game-services provider of the web build: sign-in, the level leaderboard, incremental
// achievements that complete at 1000 steps, and their screens. The records are kept in the
// save itself (`records` reads and writes them through the game), so exports and backups
// carry them. Where the site's server answers the game-services API, the player signs in
// with a name of their own and the records go to the server's shared leaderboard
// (online.js); where none answers, everything stays in this browser, as it always did.
'use strict';

(function (root) {
  // Where the records were kept before they moved into the save; read once to move them.
  const LEGACY_KEY = 'kilowatt.services';
  const STEPS = 1000;
  const BOARD_SIZE = 10;

  function today(now) {
    const d = now || new Date();
    const p = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}`;
  }

  const PLAYER_KEY = 'kilowatt.play';
  const LOCALES = ['en', 'tr', 'de'];
  const Online = root.KW && root.KW.online ? root.KW.online : typeof require === 'function' ? require('./online.js') : null;

  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  // "{0} players" with its values.
  function fill(text, ...values) {
    return String(text).replace(/\{(\d)\}/g, (m, i) => (values[i] !== undefined ? String(values[i]) : m));
  }

  function toBig(text) {
    try {
      return BigInt(String(text));
    } catch {
      return null;
    }
  }

  // The provider's records; pure, so Node can check it.
  function createBook(saved) {
    const state = { board: [], ach: {} };
    if (saved && typeof saved === 'object') {
      if (Array.isArray(saved.board))
        state.board = saved.board.filter((e) => e && toBig(e.score) !== null && typeof e.date === 'string');
      if (saved.ach && typeof saved.ach === 'object')
        for (const [id, a] of Object.entries(saved.ach))
          if (a && Number.isFinite(a.steps)) state.ach[id] = { steps: Math.max(0, Math.min(STEPS, a.steps | 0)), done: a.done || null };
      // The player of the shared leaderboard travels with the save.
      const player = Online && Online.cleanPlayer(saved.play);
      if (player) state.play = player;
    }
    return {
      state,
      // Keeps the best distinct levels, best first; true when the score made the board.
      postScore(scoreText, date) {
        const s = toBig(scoreText);
        if (s === null) return false;
        if (state.board.some((e) => toBig(e.score) === s)) return true;
        state.board.push({ score: s.toString(), date });
        state.board.sort((a, b) => (toBig(b.score) > toBig(a.score) ? 1 : toBig(b.score) < toBig(a.score) ? -1 : 0));
        state.board.length = Math.min(state.board.length, BOARD_SIZE);
        return true;
      },
      // Adds steps; answers whether this call completed the achievement.
      increment(id, steps, date) {
        const a = state.ach[id] || (state.ach[id] = { steps: 0, done: null });
        if (a.done) return false;
        a.steps = Math.max(0, Math.min(STEPS, a.steps + Math.max(0, steps | 0)));
        if (a.steps >= STEPS) {
          a.done = date;
          return true;
        }
        return false;
      },
      progress(id, percent, date) {
        const a = state.ach[id] || (state.ach[id] = { steps: 0, done: null });
        if (a.done) return false;
        const steps = Math.round((Math.max(0, Math.min(100, Number(percent) || 0)) / 100) * STEPS);
        return this.increment(id, steps - a.steps, date);
      },
      best() {
        return state.board.length ? Number(state.board[0].score) : -1;
      },
      steps(id) {
        return state.ach[id] ? state.ach[id].steps : 0;
      },
      // Steps the server counted elsewhere; true when they were more than these.
      raise(id, steps, date) {
        const a = state.ach[id] || (state.ach[id] = { steps: 0, done: null });
        const to = Math.min(STEPS, Math.max(0, steps | 0));
        if (to <= a.steps) return false;
        a.steps = to;
        if (to >= STEPS && !a.done) a.done = date;
        return true;
      },
    };
  }

  // `text(key)`: a page text in the player's language; `language()`: 0, 1 or 2; `fetch`:
  // the network (none: the local provider only); `storage`: the browser's own storage, where
  // the player is kept beside the save; `events`: the window, for coming back online.
  // `live()`: false once the game stopped; a stopped page sends nothing more.
  function createServices({ records, deliver, params, toast, overlay, text = () => '', language = () => 0, fetch = null, storage = null, events = null, live = () => true }) {
    let catalog = { leaderboard: '', achievements: [] };
    let signedIn = false;
    let activations = 0;
    // Read at first use: the save is open only once the game is.
    let book = null;
    let link = null;
    // An API answered here: the records are kept for the player's name even before it is chosen.
    let apiSeen = false;
    let signingIn = null;
    let startUp = false;
    const waitingAuth = [];
    const failSignIn = params.get('signin') === 'fail';
    const t = (key) => text(key) || key;
    const number = (n) => Number(n).toLocaleString(LOCALES[language()] || 'en');

    function theBook() {
      if (book) return book;
      let saved = null;
      try {
        saved = JSON.parse(records.read() || 'null');
      } catch {
        saved = null;
      }
      book = createBook(saved);
      return book;
    }

    // `now`: written to the store at once, not with the next save (the player's token).
    function persist(now) {
      records.write(JSON.stringify(theBook().state), now);
    }

    function browserPlayer() {
      try {
        const v = JSON.parse((storage && storage.getItem(PLAYER_KEY)) || 'null');
        return v && typeof v === 'object' ? v : {};
      } catch {
        return {};
      }
    }
    function keepBrowserPlayer(v) {
      try {
        if (storage) storage.setItem(PLAYER_KEY, JSON.stringify(v));
      } catch {
        // the save holds the player too
      }
    }

    // The player is kept in the save (so that it travels with it) and in this browser (so that
    // importing or restoring a game without one does not lose it). The save's comes first.
    const identity = {
      read() {
        const mine = browserPlayer();
        const saved = theBook().state.play;
        return saved ? { ...saved, flight: mine.flight } : mine;
      },
      write(p) {
        theBook().state.play = { id: p.id, name: p.name, token: p.token };
        persist(true);
        keepBrowserPlayer({ ...browserPlayer(), id: p.id, name: p.name, token: p.token });
      },
      clear() {
        delete theBook().state.play;
        persist(true);
        const mine = browserPlayer();
        keepBrowserPlayer({ declined: mine.declined });
      },
      mark(flight) {
        const mine = browserPlayer();
        if (flight === null) delete mine.flight;
        else mine.flight = flight;
        keepBrowserPlayer(mine);
      },
    };

    function theLink() {
      if (link || !fetch || !Online) return link;
      link = Online.createLink({
        api: Online.createApi({ fetch }),
        book: {
          best: () => theBook().best(),
          steps: (id) => theBook().steps(id),
          raise: (id, steps) => theBook().raise(id, steps, today()),
        },
        catalog: () => catalog,
        identity,
        live,
        onChange: (what) => {
          if (what === 'records') persist();
          if (what === 'player' && !link.player && signedIn) {
            // The server no longer knows this player: signed out, and asked again next time.
            signedIn = false;
            toast(t('playSignedOut'), 'bad');
          }
        },
      });
      if (events) {
        events.addEventListener('online', () => link.retry());
        // Sent before the page may be closed; what is cut off is read back next time.
        events.addEventListener('visibilitychange', () => {
          if (events.document && events.document.hidden) link.retry();
        });
      }
      return link;
    }

    function answer(id, ok) {
      if (id) deliver((game) => game.servicesDone(id, ok));
    }

    function finishSignIn(ok) {
      signedIn = ok;
      while (waitingAuth.length) answer(waitingAuth.shift(), ok);
    }

    // As the page always did where no API answers.
    function localSignIn() {
      return new Promise((resolve) =>
        setTimeout(() => {
          toast(t(failSignIn ? 'playSignInFailed' : 'playSignedIn'), failSignIn ? 'bad' : 'ok');
          finishSignIn(!failSignIn);
          resolve();
        }, 400),
      );
    }

    async function signIn(automatic) {
      const l = theLink();
      if (!l || failSignIn) return localSignIn();
      if (l.player) {
        const known = await l.check();
        if (known !== 'none') {
          apiSeen = apiSeen || known === 'online';
          // A game imported or restored without the player takes this browser's, and a
          // browser that imported a game with one keeps it from now on.
          const same = (p) => p && p.token === l.player.token && p.name === l.player.name;
          if (!same(theBook().state.play) || !same(browserPlayer())) identity.write(l.player);
          toast(fill(t(known === 'online' ? 'playSignedInAs' : 'playSignedInOffline'), l.player.name), 'ok');
          finishSignIn(true);
          l.sync();
          return;
        }
      }
      if (!(await l.probe())) return localSignIn();
      apiSeen = true;
      // Declined once: asked again only from the sign-in button or the screens.
      if (automatic && browserPlayer().declined) return finishSignIn(false);
      await askName();
    }

    function startSignIn(automatic) {
      if (signingIn) return;
      signingIn = signIn(automatic).finally(() => (signingIn = null));
    }

    // The name the other players see; resolves once joined or turned down.
    function askName() {
      return new Promise((resolve) => {
        let joined = false;
        const el = overlay(
          'playName',
          `<h2>Kilowatt Play</h2><p class="hint">${escapeHtml(t('playNameAsk'))}</p>` +
            '<form class="play-name" novalidate>' +
            `<label class="play-label" for="play-name-input">${escapeHtml(t('playNameLabel'))}</label>` +
            '<input id="play-name-input" name="name" type="text" maxlength="20" autocomplete="nickname" autocapitalize="words" spellcheck="false" enterkeyhint="go" aria-describedby="play-name-rule">' +
            `<small id="play-name-rule" class="play-rule">${escapeHtml(t('playNameRule'))}</small>` +
            '<p class="note" role="alert" hidden></p>' +
            `<div class="save-actions"><button class="save-btn join" type="submit">${escapeHtml(t('playJoin'))}</button>` +
            `<button class="save-btn cancel later" type="button">${escapeHtml(t('playLater'))}</button></div></form>`,
          () => {
            if (!joined) {
              keepBrowserPlayer({ ...browserPlayer(), declined: true });
              finishSignIn(false);
            }
            resolve();
          },
        );
        const form = el.querySelector('form');
        const input = form.querySelector('input');
        const join = form.querySelector('.join');
        const note = form.querySelector('.note');
        const say = (message) => {
          note.textContent = message;
          note.hidden = !message;
        };
        form.querySelector('.later').addEventListener('click', () => el.close());
        form.addEventListener('submit', async (e) => {
          e.preventDefault();
          const name = input.value.trim();
          if ([...name].length < 3) return say(t('playNameRefused'));
          join.disabled = true;
          say('');
          const r = await theLink().register(name);
          if (r.ok) {
            joined = true;
            const p = theLink().player;
            keepBrowserPlayer({ ...browserPlayer(), declined: false });
            el.close();
            toast(fill(t('playSignedInAs'), p.name), 'ok');
            finishSignIn(true);
            return;
          }
          if (r.status === 409) say(t('playNameTaken'));
          else if (r.status === 400) say(t('playNameRefused'));
          else if (r.status === 429) say(fill(t('playWait'), number(r.retryAfter || 60)));
          else say(t('playUnreachable'));
          // Too many tries: the button waits as long as the server asked.
          const wait = r.status === 429 ? (r.retryAfter || 60) * 1000 : 0;
          setTimeout(() => (join.disabled = false), wait);
          input.focus();
        });
        input.focus();
      });
    }

    function title(id) {
      const i = catalog.achievements.indexOf(id);
      return i >= 0 ? t('ach' + i) : id;
    }

    const level = (score) => `${escapeHtml(t('importLevel'))} ${escapeHtml(score)}`;

    // The sheet's title now, its rows once the server answered.
    function sheet(kind, heading, body) {
      return overlay(kind, `<h2>${escapeHtml(t(heading))}</h2><div class="play-body">${body}</div>`);
    }

    function noteHtml(key) {
      return `<p class="note">${escapeHtml(fill(t(key), t('signIn')))}</p>`;
    }

    function localBoardHtml() {
      const rows = theBook()
        .state.board.map((e, i) => `<li><span class="rank">${i + 1}</span><span class="who">${escapeHtml(t('playYou'))}</span><span class="score">${level(e.score)}</span><span class="date">${escapeHtml(e.date)}</span></li>`)
        .join('');
      const l = link && link.player;
      return (
        (l ? noteHtml('playOffline') : signedIn ? '' : noteHtml(apiSeen ? 'playNotJoined' : 'playNotSignedIn')) +
        // Levels rise by reborns only: that is what posts one.
        (rows ? `<ol class="board">${rows}</ol>` : `<p class="empty">${escapeHtml(t('playBoardEmpty'))}</p>`)
      );
    }

    function row(e) {
      const me = !!e.me;
      return (
        `<li class="${me ? 'me' : ''}"${me ? ' aria-current="true"' : ''} data-rank="${count(e.rank)}"><span class="rank">${number(count(e.rank))}</span>` +
        `<span class="who">${escapeHtml(e.name)}${me ? ` <em class="you">${escapeHtml(t('playYou'))}</em>` : ''}</span>` +
        `<span class="score">${level(number(count(e.score)))}</span></li>`
      );
    }

    function onlineBoardHtml(r) {
      const entries = r.entries.filter((e) => e && typeof e.name === 'string');
      const last = entries.length ? count(entries[entries.length - 1].rank) : 0;
      // The player's neighbours below the top, after a gap.
      const around = (Array.isArray(r.around) ? r.around : []).filter((e) => e && typeof e.name === 'string' && count(e.rank) > last && !entries.some((x) => x.name === e.name));
      const rows = entries.map(row).join('') + (around.length ? '<li class="gap" aria-hidden="true">⋯</li>' + around.map(row).join('') : '');
      return (
        (link.player ? '' : noteHtml('playNotJoined')) +
        (rows ? `<ol class="board online">${rows}</ol>` : `<p class="empty">${escapeHtml(t('playBoardNobody'))}</p>`) +
        (count(r.total) ? `<p class="hint play-total">${escapeHtml(fill(t('playPlayers'), number(count(r.total))))}</p>` : '')
      );
    }

    function count(v) {
      const n = Number(v);
      return Number.isSafeInteger(n) && n >= 0 ? n : 0;
    }

    // Waits for what is being sent, but not for long: the screen shows what it has then.
    function settled(promise, ms) {
      return Promise.race([promise, new Promise((r) => setTimeout(r, ms))]);
    }

    function online() {
      const l = theLink();
      return l && (l.player || apiSeen) ? l : null;
    }

    async function showLeaderboard() {
      const l = online();
      if (!l) {
        sheet('leaderboard', 'playBoardTitle', localBoardHtml());
        return;
      }
      const el = sheet('leaderboard', 'playBoardTitle', `<p class="empty">${escapeHtml(t('loading'))}</p>`);
      if (l.player) await settled(l.sync(), 4000);
      const r = await l.board(10);
      if (!el.isConnected) return;
      el.querySelector('.play-body').innerHTML = r ? onlineBoardHtml(r) : localBoardHtml();
      // The player looks for their own row first.
      const mine = el.querySelector('.board li.me');
      if (mine && mine.scrollIntoView) mine.scrollIntoView({ block: 'nearest' });
    }

    function achievementsHtml(server) {
      const l = link && link.player;
      const items = catalog.achievements
        .map((id, i) => {
          const a = theBook().state.ach[id] || { steps: 0, done: null };
          const s = server && server.ach[id];
          const total = s ? s.total : STEPS;
          const steps = Math.min(total, Math.max(a.steps, s ? s.steps : 0));
          const done = a.done || (s && s.completed);
          const pct = Math.round((steps / total) * 100);
          return (
            `<li class="${done ? 'done' : ''}" data-achievement="${i}"><span class="badge">${root.KW && root.KW.art ? root.KW.art.svg('icon/medal') : ''}</span>` +
            `<span class="info"><b>${escapeHtml(t('ach' + i))}</b><small>${escapeHtml(fill(t('achGoal'), number(total), t('gen' + i)))}</small>` +
            `<span class="bar"><i style="width:${pct}%"></i></span></span>` +
            `<span class="count">${done ? escapeHtml(t('achDone')) + (a.done ? '<br><small>' + escapeHtml(String(a.done).slice(0, 10)) + '</small>' : '') : steps + ' / ' + total}</span></li>`
          );
        })
        .join('');
      const note = l ? (server ? '' : noteHtml('playOffline')) : signedIn ? '' : noteHtml(apiSeen ? 'playNotJoined' : 'playNotSignedInAch');
      return note + `<ul class="achievements">${items}</ul>`;
    }

    async function showAchievements() {
      const l = online();
      if (!l || !l.player) {
        sheet('achievements', 'playAchTitle', achievementsHtml(null));
        return;
      }
      const el = sheet('achievements', 'playAchTitle', `<p class="empty">${escapeHtml(t('loading'))}</p>`);
      const ok = await settled(l.sync(), 4000);
      if (!el.isConnected) return;
      el.querySelector('.play-body').innerHTML = achievementsHtml(ok === true && l.state === 'online' ? l.server : null);
    }

    // Kept where the player can have them sent later: signed in, or an API waiting for a name.
    function keeping() {
      return signedIn || apiSeen;
    }

    function call(what, args) {
      switch (what) {
        case 'services.catalog':
          catalog = args[0] || catalog;
          return null;
        case 'services.init':
          return null;
        case 'services.activate':
          activations++;
          // The game signs in by itself right after preparing the client; its sign-in
          // button calls without preparing. Only the first may be turned down for good.
          startUp = true;
          queueMicrotask(() => (startUp = false));
          return null;
        case 'services.auth': {
          const [id] = args;
          if (signedIn) {
            answer(id, true);
            return null;
          }
          if (id) waitingAuth.push(id);
          startSignIn(startUp);
          return null;
        }
        case 'services.score': {
          const [score, , id] = args;
          const ok = keeping() && theBook().postScore(score, today());
          if (ok) {
            persist();
            if (link) link.poke();
          }
          answer(id, ok);
          return null;
        }
        case 'services.increment':
        case 'services.progress': {
          const [ach, amount, id] = args;
          if (!keeping() || !catalog.achievements.includes(ach)) {
            answer(id, false);
            return null;
          }
          const completed = what === 'services.increment' ? theBook().increment(ach, amount, today()) : theBook().progress(ach, amount, today());
          persist();
          if (link) link.poke();
          if (completed) toast(fill(t('achUnlocked'), title(ach)), 'gold');
          answer(id, true);
          return null;
        }
        case 'services.showLeaderboard':
          showLeaderboard();
          return null;
        case 'services.showAchievements':
          showAchievements();
          return null;
        default:
          return null;
      }
    }

    return {
      call,
      get signedIn() {
        return signedIn;
      },
      get activations() {
        return activations;
      },
      get book() {
        return theBook();
      },
      // The shared leaderboard's side and the build's ids, for the page's tests and tools.
      get link() {
        return link;
      },
      get catalog() {
        return catalog;
      },
    };
  }

  const api = { createServices, createBook, STEPS, LEGACY_KEY, PLAYER_KEY };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).services = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
