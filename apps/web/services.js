// The game-services provider of the web build: sign-in, a local leaderboard of the
// player's best levels with their dates, incremental achievements that complete at 1000
// steps, and the two screens. The records are kept in the save itself (`records` reads and
// writes them through the game), so exports and backups carry them.
'use strict';

(function (root) {
  // Where the records were kept before they moved into the save; read once to move them.
  const LEGACY_KEY = 'kilowatt.services';
  const STEPS = 1000;
  const BOARD_SIZE = 10;
  const TITLES = [
    ['Potato Baron', 'potato farms'],
    ['Lord of the Winds', 'wind mills'],
    ['Sun Catcher', 'solar plants'],
    ['Dam Builder', 'barrages'],
    ['Tide Master', 'sea pumps'],
    ['Coil Whisperer', 'tesla towers'],
    ['Atomic Tycoon', 'nuclear plants'],
    ['Star in a Bottle', 'fusion reactors'],
    ['Heart of a Star', 'dyson hearths'],
  ];

  function today(now) {
    const d = now || new Date();
    const p = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}`;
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
    };
  }

  function createServices({ records, deliver, params, toast, overlay }) {
    let catalog = { leaderboard: '', achievements: [] };
    let signedIn = false;
    let activations = 0;
    // Read at first use: the save is open only once the game is.
    let book = null;
    const failSignIn = params.get('signin') === 'fail';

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

    function persist() {
      records.write(JSON.stringify(theBook().state));
    }

    function answer(id, ok) {
      if (id) deliver((game) => game.servicesDone(id, ok));
    }

    function title(id) {
      const i = catalog.achievements.indexOf(id);
      return i >= 0 && TITLES[i] ? TITLES[i][0] : id;
    }

    function showLeaderboard() {
      const rows = theBook().state.board
        .map((e, i) => `<li><span class="rank">${i + 1}</span><span class="who">You</span><span class="score">Level ${e.score}</span><span class="date">${e.date}</span></li>`)
        .join('');
      overlay(
        'leaderboard',
        '<h2>Leaderboard</h2>' +
          (signedIn ? '' : '<p class="note">You are not signed in: new levels are not posted.</p>') +
          // Levels rise by reborns only: that is what posts one.
          (rows ? `<ol class="board">${rows}</ol>` : '<p class="empty">No level posted yet: each reborn raises your level and posts it here.</p>'),
      );
    }

    function showAchievements() {
      const items = catalog.achievements
        .map((id, i) => {
          const a = theBook().state.ach[id] || { steps: 0, done: null };
          const [name, what] = TITLES[i] || [id, 'units'];
          const pct = Math.round((a.steps / STEPS) * 100);
          return (
            `<li class="${a.done ? 'done' : ''}" data-achievement="${i}"><span class="badge">${root.KW && root.KW.art ? root.KW.art.svg('icon/medal') : ''}</span>` +
            `<span class="info"><b>${name}</b><small>Buy ${STEPS.toLocaleString('en')} ${what}</small>` +
            `<span class="bar"><i style="width:${pct}%"></i></span></span>` +
            `<span class="count">${a.done ? 'Done<br><small>' + a.done.slice(0, 10) + '</small>' : a.steps + ' / ' + STEPS}</span></li>`
          );
        })
        .join('');
      overlay('achievements', '<h2>Achievements</h2>' + (signedIn ? '' : '<p class="note">You are not signed in: progress is not recorded.</p>') + `<ul class="achievements">${items}</ul>`);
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
          return null;
        case 'services.auth': {
          const [id] = args;
          setTimeout(() => {
            signedIn = !failSignIn;
            toast(signedIn ? 'Signed in to Kilowatt Play' : 'Sign-in failed', signedIn ? 'ok' : 'bad');
            answer(id, signedIn);
          }, 400);
          return null;
        }
        case 'services.score': {
          const [score, , id] = args;
          const ok = signedIn && theBook().postScore(score, today());
          if (ok) persist();
          answer(id, ok);
          return null;
        }
        case 'services.increment':
        case 'services.progress': {
          const [ach, amount, id] = args;
          if (!signedIn || !catalog.achievements.includes(ach)) {
            answer(id, false);
            return null;
          }
          const completed = what === 'services.increment' ? theBook().increment(ach, amount, today()) : theBook().progress(ach, amount, today());
          persist();
          if (completed) toast('Achievement unlocked: ' + title(ach), 'gold');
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
    };
  }

  const api = { createServices, createBook, STEPS, LEGACY_KEY };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).services = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
