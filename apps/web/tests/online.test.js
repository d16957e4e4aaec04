// Kilowatt Play: the page signs in with a name of its own on the server beside the site,
// shares one leaderboard between players, and sends what was earned offline exactly once.
'use strict';

const { test, assert } = require('./run-e2e.js');
const { createLink, createApi, SETTLE_MS } = require('../online.js');
const { createBook } = require('../services.js');

const BOARD = 'board';
const ACH = ['a0', 'a1'];

// The server's side as the API defines it: increments add and stop at the total, a score
// only raises the best. `fault` decides each request's fate: 'down' (never arrives),
// 'lost' (applied, the answer never comes back), 'hang' (arrives later, when released).
function fakeServer() {
  const s = { best: -1, steps: { a0: 0, a1: 0 }, requests: [], fault: null, hung: [] };
  const ok = (data) => ({ status: 200, data, retryAfter: null });
  const token = 'T'.repeat(64);
  function serve(what, fn) {
    s.requests.push(what);
    const f = typeof s.fault === 'function' ? s.fault(what) : s.fault;
    if (f === 'down') return Promise.reject(new Error('offline'));
    if (f === 'lost') {
      fn();
      return Promise.reject(new Error('cut off'));
    }
    if (f === 'hang') return new Promise(() => s.hung.push(fn));
    if (f && f.status) return Promise.resolve({ status: f.status, data: {}, retryAfter: f.retryAfter || null });
    return Promise.resolve(fn());
  }
  s.api = {
    register: (name) => serve('register', () => ({ status: 201, data: { id: 1, name, token }, retryAfter: null })),
    me: () => serve('me', () => ok({ id: 1, name: 'Ada' })),
    board: (id, limit, tok) => serve('board', () => ok({ entries: [], me: tok && s.best >= 0 ? { rank: 1, score: s.best } : null })),
    postScore: (id, score) =>
      serve('score ' + score, () => {
        s.best = Math.max(s.best, score);
        return ok({ best: s.best, rank: 1 });
      }),
    achievements: () => serve('achievements', () => ok({ achievements: ACH.map((id) => ({ id, steps: s.steps[id], total: 1000, completed: s.steps[id] >= 1000 })) })),
    increment: (id, steps) =>
      serve(`increment ${id} ${steps}`, () => {
        s.steps[id] = Math.min(1000, s.steps[id] + steps);
        return ok({ id, steps: s.steps[id], total: 1000, completed: s.steps[id] >= 1000 });
      }),
  };
  s.token = token;
  return s;
}

// A page of the game: its book, the browser's storage of the player, and a clock and timers
// the test moves by hand.
function fakePage(server, kept, clock) {
  const book = createBook(null);
  const timers = [];
  const link = createLink({
    api: server.api,
    book: { best: () => book.best(), steps: (id) => book.steps(id), raise: (id, n) => book.raise(id, n, 'd') },
    catalog: () => ({ leaderboard: BOARD, achievements: ACH }),
    identity: {
      read: () => ({ ...kept }),
      write: (p) => Object.assign(kept, p),
      clear: () => Object.keys(kept).forEach((k) => delete kept[k]),
      mark: (at) => (at === null ? delete kept.flight : (kept.flight = at)),
    },
    now: () => clock.ms,
    timers: { set: (fn, ms) => timers.push({ fn, at: clock.ms + ms }), clear: (i) => (timers[i - 1] = null) },
  });
  // Runs the timers due by then.
  async function advance(ms) {
    clock.ms += ms;
    for (let i = 0; i < timers.length; i++) {
      const t = timers[i];
      if (t && t.at <= clock.ms) {
        timers[i] = null;
        t.fn();
        await settle();
      }
    }
  }
  return { book, link, advance };
}

const settle = () => new Promise((r) => setImmediate(r));

test('offline reports are kept in the records and sent once the server answers, each exactly once', async () => {
  const server = fakeServer();
  const clock = { ms: 0 };
  const kept = {};
  const page = fakePage(server, kept, clock);
  assert.equal((await page.link.register('Ada')).ok, true);
  await settle();
  assert.equal(kept.token, server.token, 'the player is kept as soon as it is made');

  server.fault = 'down';
  for (let i = 0; i < 7; i++) page.book.increment('a0', 3, 'd');
  page.book.postScore('4', 'd');
  assert.equal(await page.link.sync(), false);
  assert.equal(page.link.state, 'offline');
  assert.deepEqual(server.steps, { a0: 0, a1: 0 });

  // Back online: the retry sends the sum once, and the best.
  server.fault = null;
  server.requests.length = 0;
  await page.advance(5000);
  await settle();
  assert.deepEqual(server.steps, { a0: 21, a1: 0 });
  assert.equal(server.best, 4);
  assert.deepEqual(server.requests, ['achievements', 'board', 'score 4', 'increment a0 21']);
  assert.equal(page.link.state, 'online');

  // Nothing new: nothing sent.
  server.requests.length = 0;
  await page.link.sync();
  assert.deepEqual(server.requests, []);
});

test('an increment applied whose answer was lost is not sent again', async () => {
  const server = fakeServer();
  const page = fakePage(server, {}, { ms: 0 });
  await page.link.register('Ada');
  await settle();
  page.book.increment('a0', 10, 'd');
  page.book.increment('a1', 5, 'd');
  server.fault = (what) => (what.startsWith('increment a0') ? 'lost' : null);
  assert.equal(await page.link.sync(), false);
  assert.equal(server.steps.a0, 10, 'the server applied it');

  server.fault = null;
  page.book.increment('a0', 2, 'd');
  server.requests.length = 0;
  assert.equal(await page.link.sync(), true);
  // Read back first, then only what the server lacks.
  assert.deepEqual(server.requests, ['achievements', 'board', 'increment a0 2', 'increment a1 5']);
  assert.deepEqual(server.steps, { a0: 12, a1: 5 });
});

test('a request cut off by the page closing: the next page waits for it before reading the server', async () => {
  const server = fakeServer();
  const clock = { ms: 1000 };
  const kept = {};
  const first = fakePage(server, kept, clock);
  await first.link.register('Ada');
  await settle();
  first.book.increment('a0', 40, 'd');
  server.fault = 'hang';
  first.link.sync();
  await settle();
  assert.equal(server.hung.length, 1);
  assert.ok(Number.isFinite(kept.flight), 'the time it left is kept');

  // The page is gone; the next one starts with the save's records (40 steps, plus 5 more).
  server.fault = null;
  clock.ms += 2000;
  const next = fakePage(server, kept, clock);
  next.book.increment('a0', 45, 'd');
  server.requests.length = 0;
  assert.equal(await next.link.sync(), false);
  assert.deepEqual(server.requests, [], 'nothing is read before the cut-off request has settled');
  // The old request reaches the server meanwhile.
  server.hung.shift()();
  await next.advance(SETTLE_MS);
  await settle();
  assert.deepEqual(server.requests, ['achievements', 'board', 'increment a0 5']);
  assert.equal(server.steps.a0, 45);
  assert.equal(kept.flight, undefined);
});

test('the server\'s refusals: a forgotten token signs out, a refused score is not resent, 429 waits as told', async () => {
  const server = fakeServer();
  const clock = { ms: 0 };
  const kept = {};
  const page = fakePage(server, kept, clock);
  await page.link.register('Ada');
  await settle();

  page.book.postScore('9', 'd');
  server.fault = (what) => (what === 'score 9' ? { status: 422 } : null);
  assert.equal(await page.link.sync(), true);
  server.fault = null;
  server.requests.length = 0;
  await page.link.sync();
  assert.deepEqual(server.requests, [], 'a 422 is final for that score');
  page.book.postScore('10', 'd');
  await page.link.sync();
  assert.equal(server.best, 10, 'a higher one goes');

  page.book.increment('a1', 7, 'd');
  server.fault = (what) => (what.startsWith('increment') ? { status: 429, retryAfter: 30 } : null);
  await page.link.sync();
  server.fault = null;
  await page.advance(29000);
  assert.equal(server.steps.a1, 0);
  await page.advance(1000);
  await settle();
  assert.equal(server.steps.a1, 7);

  server.fault = { status: 401 };
  page.book.increment('a1', 1, 'd');
  await page.link.sync();
  assert.equal(page.link.player, null);
  assert.equal(kept.token, undefined, 'a token the server does not know is dropped');
});

test('the API is told from a site without one by its JSON answers', async () => {
  const reply = (status, type, body) => async () => ({ status, headers: { get: (h) => (h === 'content-type' ? type : null) }, json: async () => JSON.parse(body) });
  const probe = (fetch) => createLink({ api: createApi({ fetch }), book: {}, catalog: () => ({ leaderboard: BOARD, achievements: [] }), identity: { read: () => ({}) } }).probe();
  assert.equal(await probe(reply(200, 'application/json', '{"entries":[],"total":0,"me":null}')), true);
  assert.equal(await probe(reply(404, 'text/plain; charset=utf-8', '404')), false);
  assert.equal(await probe(reply(200, 'text/html', '<!doctype html>')), false);
  assert.equal(await probe(async () => Promise.reject(new TypeError('Failed to fetch'))), false);
});
