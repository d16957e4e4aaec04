// Kilowatt Play online: the game-services API served beside the site (/api/v1), and the link
// that keeps the server up to date with the records the game keeps in its save.
//
// There is no list of pending reports. The save's records (the best level, the steps of each
// achievement) are the queue, and what is sent is their difference to what the server holds.
// A report made offline is in the records at once and goes out when the API answers again.
// A score only ever raises the best, so sending one twice is harmless. An increment adds, so
// the link never sends one while it may not know what the server holds: it reads the
// server's steps first at every start and after any request whose answer it did not get
// (sent, maybe applied, answer lost), sends one request at a time, and sends only the
// difference. A request cut off as the page closed may still be applied a moment later;
// the browser keeps the time it left, and the next page waits SETTLE_MS past it before it
// trusts what the server says.
'use strict';

(function (root) {
  const BASE = '/api/v1';
  const SETTLE_MS = 15000;
  const ANSWER_MS = 10000;
  // After a failure: 5 s, then 15 s, 1 min, and every 5 min; a 429 says how long itself.
  const RETRY_MS = [5000, 15000, 60000, 300000];
  // Holding a buy button reports ten times a second: gather them into one request.
  const GATHER_MS = 1500;
  const STEPS = 1000;

  // No API answered: no network, or a site served without one.
  class Unreachable extends Error {}
  // The API answered but did not do it: `retryAfter` seconds for a 429.
  class Refused extends Error {
    constructor(status, retryAfter) {
      super('refused with ' + status);
      this.status = status;
      this.retryAfter = retryAfter;
    }
  }

  // A token goes into a request header: only the characters a bearer token may have.
  function tokenOk(t) {
    return typeof t === 'string' && /^[A-Za-z0-9._~+/=-]{16,256}$/.test(t);
  }

  function cleanPlayer(p) {
    if (!p || typeof p !== 'object' || !tokenOk(p.token) || typeof p.name !== 'string' || !p.name || p.name.length > 80) return null;
    return { id: Number.isSafeInteger(p.id) ? p.id : null, name: p.name, token: p.token };
  }

  function count(v) {
    const n = Number(v);
    return Number.isSafeInteger(n) && n >= 0 ? n : 0;
  }

  function createApi({ fetch, base = BASE, timeoutMs = ANSWER_MS }) {
    async function request(method, path, { body, token } = {}) {
      const headers = { Accept: 'application/json' };
      if (body !== undefined) headers['Content-Type'] = 'application/json';
      if (token) headers.Authorization = 'Bearer ' + token;
      const abort = typeof AbortController === 'function' ? new AbortController() : null;
      const timer = abort ? setTimeout(() => abort.abort(), timeoutMs) : null;
      try {
        let res;
        try {
          res = await fetch(base + path, {
            method,
            headers,
            body: body === undefined ? undefined : JSON.stringify(body),
            cache: 'no-store',
            credentials: 'omit',
            signal: abort ? abort.signal : undefined,
          });
        } catch {
          throw new Unreachable('no answer');
        }
        // A site served without the API answers with its page or a plain 404.
        if (!/^application\/json/i.test(res.headers.get('content-type') || '')) throw new Unreachable('not the API');
        let data;
        try {
          data = await res.json();
        } catch {
          throw new Unreachable('the answer was cut off');
        }
        const wait = Number(res.headers.get('retry-after'));
        return { status: res.status, data: data && typeof data === 'object' ? data : {}, retryAfter: Number.isFinite(wait) && wait > 0 ? wait : null };
      } finally {
        if (timer) clearTimeout(timer);
      }
    }
    const id = encodeURIComponent;
    return {
      register: (name) => request('POST', '/players', { body: { name } }),
      me: (token) => request('GET', '/players/me', { token }),
      board: (board, limit, token) => request('GET', `/leaderboards/${id(board)}?limit=${limit}${token ? '&around=me' : ''}`, { token }),
      postScore: (board, score, token) => request('POST', `/leaderboards/${id(board)}/scores`, { body: { score }, token }),
      achievements: (token) => request('GET', '/achievements', { token }),
      increment: (ach, steps, token) => request('POST', `/achievements/${id(ach)}/increment`, { body: { steps }, token }),
    };
  }

  // `book`: the records of the save (best(), steps(id), raise(id, steps)); `catalog()`: the
  // build's ids; `identity`: where the player is kept (read, write, clear, mark(flightTime));
  // `live()`: false once this page's game has stopped (another tab plays it now);
  // `onChange(what)`: 'player', 'state' or 'records' changed.
  function createLink({
    api,
    book,
    catalog,
    identity,
    live = () => true,
    now = Date.now,
    timers = { set: (fn, ms) => setTimeout(fn, ms), clear: (h) => clearTimeout(h) },
    onChange = () => {},
  }) {
    let player = null;
    let holdUntil = 0;
    {
      const kept = identity.read();
      player = cleanPlayer(kept);
      if (player && Number.isFinite(kept.flight)) holdUntil = kept.flight + SETTLE_MS;
    }
    // What the server holds, once read: null until then and after any doubt.
    let server = null;
    let state = 'unknown'; // 'online' once the API answered the player, 'offline' when it did not
    let running = null;
    let again = false;
    let timer = null;
    let failures = 0;
    let refusedBest = -1;
    const unknownIds = new Set();

    function setState(s) {
      if (s === state) return;
      state = s;
      onChange('state');
    }

    function later(ms) {
      if (timer) timers.clear(timer);
      timer = timers.set(() => {
        timer = null;
        sync();
      }, ms);
    }

    function forget() {
      player = null;
      server = null;
      identity.clear();
      onChange('player');
    }

    // Throws what keeps a pass from going on; answers the others.
    function check(r) {
      if (r.status === 401) {
        forget();
        throw new Refused(401, null);
      }
      if (r.status === 429) throw new Refused(429, r.retryAfter || 60);
      if (r.status >= 500) throw new Refused(r.status, null);
      return r;
    }

    // A write whose answer did not come may have been applied.
    async function write(send) {
      identity.mark(now());
      let r;
      try {
        r = await send();
      } catch (e) {
        server = null;
        throw e;
      }
      identity.mark(null);
      if (r.status >= 500) server = null;
      return check(r);
    }

    async function readServer() {
      const token = player.token;
      const a = check(await api.achievements(token));
      if (a.status !== 200 || !Array.isArray(a.data.achievements)) throw new Refused(a.status, null);
      const ach = {};
      for (const x of a.data.achievements) {
        if (!x || typeof x.id !== 'string') continue;
        ach[x.id] = { steps: count(x.steps), total: count(x.total) || STEPS, completed: !!x.completed };
        // Steps the server has (from another device with this save) count here too.
        if (book.raise(x.id, ach[x.id].steps, ach[x.id].total)) onChange('records');
      }
      const b = check(await api.board(catalog().leaderboard, 1, token));
      if (b.status !== 200) throw new Refused(b.status, null);
      server = { best: b.data.me ? count(b.data.me.score) : -1, rank: b.data.me ? count(b.data.me.rank) : null, ach };
    }

    async function sendScore() {
      const board = catalog().leaderboard;
      const best = book.best();
      if (best <= server.best || best <= refusedBest || unknownIds.has(board)) return;
      const r = await write(() => api.postScore(board, best, player.token));
      if (r.status === 200) {
        server.best = Math.max(server.best, count(r.data.best));
        server.rank = count(r.data.rank);
        return;
      }
      // 422 (beyond what play can reach) and other refusals are final for this report.
      if (r.status === 404) unknownIds.add(board);
      else refusedBest = best;
    }

    async function sendSteps() {
      for (const id of catalog().achievements) {
        if (unknownIds.has(id)) continue;
        const known = server.ach[id] || (server.ach[id] = { steps: 0, total: STEPS, completed: false });
        const missing = Math.min(book.steps(id), known.total) - known.steps;
        if (known.completed || missing <= 0) continue;
        const r = await write(() => api.increment(id, missing, player.token));
        if (r.status !== 200) {
          unknownIds.add(id);
          continue;
        }
        known.steps = count(r.data.steps);
        known.total = count(r.data.total) || known.total;
        known.completed = !!r.data.completed;
        if (book.raise(id, known.steps, known.total)) onChange('records');
      }
    }

    function failed(e) {
      if (e instanceof Refused && e.status === 401) return false;
      failures++;
      setState(e instanceof Refused ? 'online' : 'offline');
      later(e instanceof Refused && e.retryAfter ? e.retryAfter * 1000 : RETRY_MS[Math.min(failures, RETRY_MS.length) - 1]);
      return false;
    }

    // One pass at a time; a call during a pass has it go round once more.
    function sync() {
      if (!player || !live()) return Promise.resolve(false);
      if (running) {
        again = true;
        return running;
      }
      const wait = holdUntil - now();
      if (wait > 0) {
        later(wait);
        return Promise.resolve(false);
      }
      running = (async () => {
        // Never done before `running` is set: the pass starts after this call returns.
        await null;
        try {
          do {
            again = false;
            if (!server) await readServer();
            await sendScore();
            await sendSteps();
          } while (again && player && live());
          failures = 0;
          setState('online');
          return true;
        } catch (e) {
          return failed(e);
        } finally {
          running = null;
        }
      })();
      return running;
    }

    return {
      get player() {
        return player;
      },
      get state() {
        return state;
      },
      get server() {
        return server;
      },
      sync,
      // The records changed: sent a moment later, together with what follows.
      poke() {
        if (!player || state === 'offline' || timer) return;
        later(GATHER_MS);
      },
      // The network is back: try now rather than at the next retry.
      retry() {
        if (!player) return;
        if (timer) timers.clear(timer);
        timer = null;
        sync();
      },
      // 'online', 'offline' (kept, but no answer), or 'none' (no player, or one the server does not know).
      async check() {
        if (!player) return 'none';
        let r;
        try {
          r = await api.me(player.token);
        } catch {
          setState('offline');
          return 'offline';
        }
        if (r.status === 401) {
          forget();
          return 'none';
        }
        if (r.status === 200 && typeof r.data.name === 'string' && r.data.name !== player.name) {
          player = { ...player, name: r.data.name };
          identity.write(player);
          onChange('player');
        }
        setState(r.status === 200 ? 'online' : 'offline');
        return state;
      },
      // Whether an API answers here at all.
      async probe() {
        try {
          return (await api.board(catalog().leaderboard, 1, null)).status === 200;
        } catch {
          return false;
        }
      },
      // {ok} or {status, retryAfter, unreachable}.
      async register(name) {
        let r;
        try {
          r = await api.register(name);
        } catch {
          return { ok: false, unreachable: true };
        }
        const made = r.status === 201 ? cleanPlayer({ id: r.data.id, name: r.data.name || name, token: r.data.token }) : null;
        if (!made) return { ok: false, status: r.status, retryAfter: r.retryAfter };
        player = made;
        server = null;
        failures = 0;
        identity.write(player);
        onChange('player');
        setState('online');
        sync();
        return { ok: true };
      },
      // The ranking: {entries, me, around, total}, or null when the API did not answer.
      async board(limit) {
        try {
          const r = await api.board(catalog().leaderboard, limit, player ? player.token : null);
          if (r.status === 401) forget();
          if (r.status !== 200 || !Array.isArray(r.data.entries)) return null;
          return r.data;
        } catch {
          return null;
        }
      },
    };
  }

  const api = { createApi, createLink, cleanPlayer, SETTLE_MS, GATHER_MS, Unreachable };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).online = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
