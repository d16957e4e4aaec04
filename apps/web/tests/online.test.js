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

// ---- In the browser, against the server's own API ----

const path = require('node:path');
const { AxeBuilder } = require('@axe-core/playwright');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

const PHONE = { width: 390, height: 844 };
const DESKTOP = { width: 1366, height: 768 };
// One run's names: the database is new each run, the suffix keeps a second run on the same
// server apart.
const RUN = String(Date.now() % 100000);

// A returning player (past the tutorial) at a level of its own, in a language of its own.
function saveAt(level, language) {
  return { level: ['string', String(level)], language: ['int', language], money: ['string', '1000000'] };
}

function nameSheet(page) {
  return page.locator('.svc-overlay[data-screen="playName"]');
}

// Types a name into the sheet the first sign-in opens; resolves with the sheet's note
// when the server refuses it, or null once signed in.
async function offerName(page, name) {
  const sheet = nameSheet(page);
  await sheet.waitFor();
  await sheet.locator('input').fill(name);
  await sheet.locator('.join').click();
  const note = sheet.locator('.note');
  await page.waitForFunction(() => {
    const n = document.querySelector('.svc-overlay[data-screen="playName"] .note');
    return !n || !n.hidden || window.kilowatt.services.signedIn;
  });
  if (await sheet.count()) return note.textContent();
  return null;
}

async function join(page, name) {
  assert.equal(await offerName(page, name), null);
  await page.waitForFunction(() => window.kilowatt.services.signedIn);
}

// The first farm posts the player's level.
async function postLevel(page) {
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');
}

async function openScreen(page, button, screen) {
  if (!(await k.visible(page, button).isVisible())) {
    await k.tap(page, 'bottomBar/MenuButton');
    await k.tap(page, 'Menu/tabs/profileTab');
  }
  await k.tap(page, button);
  const sheet = page.locator(`.svc-overlay[data-screen="${screen}"]`);
  await sheet.locator('.play-body :is(.board, .achievements, .empty:not(:first-child), .note)').first().waitFor();
  return sheet;
}

async function boardRows(page) {
  const sheet = await openScreen(page, 'leaderboardButton', 'leaderboard');
  await sheet.locator('.board.online').waitFor();
  return sheet.locator('.board li:not(.gap)').evaluateAll((rows) =>
    rows.map((r) => ({ rank: r.dataset.rank, name: r.querySelector('.who').firstChild.textContent.trim(), me: r.classList.contains('me'), score: r.querySelector('.score').textContent })),
  );
}

async function closeSheet(page) {
  await page.locator('.svc-overlay .svc-close').click();
  await page.locator('.svc-overlay').waitFor({ state: 'detached' });
}

// What the server holds for a player, asked as the page would.
async function serverAchievements(ctx, token) {
  const r = await fetch(ctx.url('/api/v1/achievements'), { headers: { Authorization: 'Bearer ' + token } });
  assert.equal(r.status, 200);
  return (await r.json()).achievements;
}

async function axe(page, where) {
  const r = await new AxeBuilder({ page }).options({ resultTypes: ['violations'] }).analyze();
  assert.deepEqual(
    r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
    [],
    `axe on ${where}`,
  );
}

async function keptPlayer(page) {
  return page.evaluate((key) => JSON.parse(localStorage.getItem(key) || '{}'), require('../services.js').PLAYER_KEY);
}

// Players who only ever talk to the API, each with a level of its own.
async function playersAbove(ctx, board, levels) {
  for (const [i, level] of levels.entries()) {
    const made = await fetch(ctx.url('/api/v1/players'), { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name: `Bot ${i} ${RUN}` }) });
    assert.equal(made.status, 201);
    const { token } = await made.json();
    const posted = await fetch(ctx.url(`/api/v1/leaderboards/${encodeURIComponent(board)}/scores`), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + token },
      body: JSON.stringify({ score: level }),
    });
    assert.equal(posted.status, 200);
  }
}

test(
  'two players in two browsers see each other on the leaderboard, best first, each with their own row marked',
  async (ctx) => {
    const high = 'Volta ' + RUN;
    const low = 'Ampère_' + RUN;
    await ctx.page.setViewportSize(DESKTOP);
    const a = await s.inSavedGame(ctx, saveAt(3, 0));
    await nameSheet(a).waitFor();
    await a.screenshot({ path: path.join(ctx.artifacts, 'online-name-desktop-en.png') });
    await axe(a, 'the name sheet');
    await join(a, high);
    await postLevel(a);
    // Ten players above both: the two meet below the top ten, among the player's neighbours.
    const board = await a.evaluate(() => window.kilowatt.services.catalog.leaderboard);
    await playersAbove(ctx, board, [13, 12, 11, 10, 9, 8, 7, 6, 5, 4]);

    const other = await ctx.browser.newContext({ baseURL: ctx.baseUrl, viewport: PHONE });
    try {
      const bCtx = { ...ctx, context: other, page: await other.newPage(), open: async (p) => (await bCtx.page.goto(ctx.url(p)), bCtx.page) };
      const b = await s.inSavedGame(bCtx, saveAt(2, 1));
      // The server's refusals, in the player's language (Turkish here).
      const taken = await offerName(b, high.toUpperCase());
      assert.equal(taken, await b.evaluate(() => window.kilowatt.game.text('playNameTaken')));
      await b.screenshot({ path: path.join(ctx.artifacts, 'online-name-taken-phone-tr.png') });
      const refused = await offerName(b, 'no!pe');
      assert.equal(refused, await b.evaluate(() => window.kilowatt.game.text('playNameRefused')));
      await join(b, low);
      await postLevel(b);

      const fromB = await boardRows(b);
      await b.screenshot({ path: path.join(ctx.artifacts, 'online-board-phone-tr.png') });
      const word = await b.evaluate(() => window.kilowatt.game.text('importLevel'));
      assert.deepEqual(
        fromB.map((r) => r.score),
        [13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2].map((n) => `${word} ${n}`),
        'the top ten, then the player among their neighbours',
      );
      assert.deepEqual(fromB.slice(10), [
        { rank: '11', name: high, me: false, score: `${word} 3` },
        { rank: '12', name: low, me: true, score: `${word} 2` },
      ]);
      assert.equal(await b.locator('.board li.gap').count(), 1);
    } finally {
      await other.close();
    }
    const fromA = await boardRows(a);
    assert.deepEqual(
      fromA.slice(10).map((r) => [r.rank, r.name, r.me]),
      [
        ['11', high, true],
        ['12', low, false],
      ],
    );
    assert.equal(fromA.filter((r) => r.me).length, 1);
    await a.screenshot({ path: path.join(ctx.artifacts, 'online-board-desktop-en.png') });
    await axe(a, 'the shared leaderboard');
    await closeSheet(a);

    // The achievements screen: the server's steps out of the completing number.
    const list = await openScreen(a, 'achievementsButton', 'achievements');
    await list.locator('.achievements').waitFor();
    const token = (await keptPlayer(a)).token;
    const held = await serverAchievements(ctx, token);
    assert.equal(await list.locator('[data-achievement="0"] .count').textContent(), `${held[0].steps} / ${held[0].total}`);
    assert.equal(held[0].steps, 1);
  },
  { api: true, timeout: 120000 },
);

test(
  'offline: what was earned waits in the save, across a reload, and reaches the server once, even when an answer is lost',
  async (ctx) => {
    await ctx.page.setViewportSize(PHONE);
    const page = await s.inSavedGame(ctx, saveAt(2, 2));
    await join(page, 'Faraday ' + RUN);
    const { token } = await keptPlayer(page);
    const units = async () => Number(await k.text(page, 'gen0/genCount'));

    // The network goes: purchases go on, and the screen says they are kept.
    const dead = (route) => route.abort('internetdisconnected');
    await ctx.context.route('**/api/v1/**', dead);
    await postLevel(page);
    for (let i = 0; i < 3; i++) await k.tap(page, 'gen0/buyButton');
    await k.waitText(page, 'gen0/genCount', (t) => t === '4');
    const list = await openScreen(page, 'achievementsButton', 'achievements');
    await list.locator('.achievements').waitFor();
    assert.equal(await list.locator('.note').textContent(), await page.evaluate(() => window.kilowatt.game.text('playOffline')));
    assert.equal(await list.locator('[data-achievement="0"] .count').textContent(), '4 / 1000');
    await page.screenshot({ path: path.join(ctx.artifacts, 'online-offline-phone-de.png') });
    await closeSheet(page);
    assert.equal((await serverAchievements(ctx, token))[0].steps, 0);

    // Kept across a reload made offline.
    await page.evaluate(() => window.kilowatt.game.flush());
    await s.reload(page);
    await page.waitForFunction(() => window.kilowatt.services.signedIn);
    await k.tap(page, 'gen0/buyButton');
    await k.waitText(page, 'gen0/genCount', (t) => t === '5');

    // Back online, but the first increment's answer is lost after the server applied it.
    let increments = 0;
    await ctx.context.unroute('**/api/v1/**', dead);
    await ctx.context.route('**/api/v1/achievements/*/increment', async (route) => {
      if (++increments > 1) return route.continue();
      await route.fetch();
      await route.abort('connectionreset');
    });
    const expected = await units();
    // Until the server holds every unit and the page knows it: the browser says it is online
    // again now and then, as it would.
    const settledAt = async (steps) => {
      const started = Date.now();
      while (Date.now() - started < 30000) {
        await page.evaluate(() => window.dispatchEvent(new Event('online')));
        await page.waitForTimeout(500);
        const state = await page.evaluate(() => window.kilowatt.services.link.state);
        if (state === 'online' && (await serverAchievements(ctx, token))[0].steps === steps) return;
      }
      assert.fail(`the server never held ${steps} steps`);
    };
    await settledAt(expected);
    assert.equal(increments, 1, 'the lost one was not sent again');
    await page.waitForTimeout(2500);
    assert.equal((await serverAchievements(ctx, token))[0].steps, expected, 'nothing more once settled');

    // Online again: the next purchase goes by itself.
    await k.tap(page, 'gen0/buyButton');
    await k.waitText(page, 'gen0/genCount', (t) => t === String(expected + 1));
    await settledAt(expected + 1);
    assert.equal(increments, 2);
  },
  { api: true, timeout: 120000 },
);

test(
  'the player travels with the save: another browser that imports it plays as the same player, without a new name',
  async (ctx) => {
    const name = 'Tesla ' + RUN;
    const page = await s.inSavedGame(ctx, saveAt(5, 0));
    await join(page, name);
    await postLevel(page);
    const text = await page.evaluate(() => window.kilowatt.game.exportSave());

    const other = await ctx.browser.newContext({ baseURL: ctx.baseUrl, viewport: DESKTOP });
    try {
      const b = await other.newPage();
      await b.emulateMedia({ reducedMotion: 'reduce' });
      await b.goto(ctx.url('/'));
      await k.ready(b);
      await k.tap(b, 'lang2');
      await k.tap(b, 'skipButton');
      await k.waitScene(b, 1);
      // Turned down here with the back key: the game goes on without a name, signed out.
      await nameSheet(b).waitFor();
      await b.keyboard.press('Escape');
      await nameSheet(b).waitFor({ state: 'detached' });
      assert.equal(await b.locator('#cover').isVisible(), false, 'the key closed the sheet, not the game');
      assert.equal(await b.evaluate(() => window.kilowatt.services.signedIn), false);

      assert.equal((await b.evaluate((t) => JSON.parse(window.kilowatt.game.importSave(t)), text)).ok, true);
      await s.reload(b);
      await b.waitForFunction(() => window.kilowatt.services.signedIn);
      assert.equal(await nameSheet(b).count(), 0, 'no name is asked for');
      assert.equal((await keptPlayer(b)).name, name);
      const rows = await boardRows(b);
      assert.deepEqual(rows.filter((r) => r.me).map((r) => r.name), [name]);
      await b.screenshot({ path: path.join(ctx.artifacts, 'online-board-desktop-imported.png') });
    } finally {
      await other.close();
    }
  },
  { api: true, timeout: 120000 },
);
