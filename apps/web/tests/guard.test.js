// The save against the ways a player used to lose progress in the browser: two tabs on one
// save, a browser that refuses the write, a crashed tab, and an export that left the game
// services' records behind.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const path = require('node:path');

const COVER = '#elsewhere';

async function countOf(page, row) {
  return Number(await k.text(page, `${row}/genCount`));
}

// The cheapest first unit the player's money pays for, bought: its row.
async function buyFirstUnit(page) {
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');
  return 'gen0';
}

// From then on a write of the save throws the error named by window.__refuse, if any.
async function refuseSavesOnDemand(ctx) {
  await ctx.context.addInitScript((key) => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (name, value) {
      if (name === key && window.__refuse) throw new DOMException('refused', window.__refuse);
      return setItem.call(this, name, value);
    };
  }, k.SAVE);
}

async function inGameAgain(page) {
  await k.ready(page);
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
}

test('two tabs: one plays, the other shows the cover, and Play here takes over after a save', async (ctx) => {
  const a = await k.inGame(ctx);
  const row = await buyFirstUnit(a);

  const b = await ctx.newPage();
  await b.emulateMedia({ reducedMotion: 'reduce' });
  await b.goto(ctx.url('/'), { waitUntil: 'load' });
  const cover = b.locator(COVER);
  await cover.waitFor();
  assert.equal(await cover.locator('.elsewhere-title').textContent(), 'Kilowatt is open in another tab');
  assert.equal(await cover.locator('.elsewhere-play').textContent(), 'Play here');
  // The tab that waits has no game: it reads and writes nothing.
  assert.equal(await b.evaluate(() => window.kilowatt), undefined);
  await b.setViewportSize({ width: 390, height: 844 });
  await b.screenshot({ path: path.join(ctx.artifacts, 'guard-elsewhere-phone.png') });

  // A keeps playing and buying while B waits; B takes over with all of it.
  await k.tap(a, `${row}/buyButton`);
  await k.waitText(a, `${row}/genCount`, (t) => t === '2');
  await cover.locator('.elsewhere-play').click();
  await inGameAgain(b);
  assert.equal(await countOf(b, row), 2);
  await a.locator(COVER).waitFor();
  assert.equal(await a.evaluate(() => window.kilowatt.game.hasQuit()), true, 'the first tab stopped its game');
  assert.equal(await b.locator(COVER).isVisible(), false);

  // What B earns is B's alone now; A taking over again starts from it.
  const MONEY = 'topBar/currentMoneyDisplayer';
  const before = await k.text(b, MONEY);
  await k.tap(b, `${row}/genButton`);
  await k.waitText(b, MONEY, (t) => t !== before);
  const reloaded = a.waitForEvent('load', { timeout: 20000 });
  await a.locator(`${COVER} .elsewhere-play`).click();
  await reloaded;
  await inGameAgain(a);
  await b.locator(COVER).waitFor();
  // B's screen stopped with its game: what it shows last is what it saved.
  assert.equal(await k.text(a, MONEY), await k.text(b, MONEY));
  assert.equal(await countOf(a, row), 2);
});

test('the cover speaks the language of the save', async (ctx) => {
  const a = await k.openGame(ctx);
  await k.tap(a, 'lang2'); // German
  await a.waitForFunction(() => window.kilowatt.game.language() === 2);
  await a.evaluate(() => window.kilowatt.game.flush());
  const b = await ctx.newPage();
  await b.goto(ctx.url('/'), { waitUntil: 'load' });
  await b.locator(COVER).waitFor();
  assert.equal(await b.locator(`${COVER} .elsewhere-title`).textContent(), 'Kilowatt ist in einem anderen Tab geöffnet');
  assert.equal(await b.locator(`${COVER} .elsewhere-play`).textContent(), 'Hier spielen');
  await b.setViewportSize({ width: 1366, height: 768 });
  await b.screenshot({ path: path.join(ctx.artifacts, 'guard-elsewhere-desktop-de.png') });
});

test('a refused save shows the banner with its reason and the export, in the language played, until a save gets through', async (ctx) => {
  await refuseSavesOnDemand(ctx);
  await ctx.page.emulateMedia({ reducedMotion: 'reduce' });
  const page = await k.openGame(ctx);
  await k.tap(page, 'lang1'); // Turkish
  await k.tap(page, 'skipButton');
  await inGameAgain(page);
  const banner = page.locator('#save-banner');
  assert.equal(await banner.isVisible(), false);

  await page.evaluate(() => (window.__refuse = 'QuotaExceededError'));
  await buyFirstUnit(page); // saved at once: refused
  await banner.waitFor();
  assert.equal(await banner.locator('.what').textContent(), 'İlerlemen kaydedilemiyor: tarayıcı depolaması dolu.');
  assert.equal(await banner.locator('.save-export').textContent(), 'Kaydı dışa aktar');
  await page.setViewportSize({ width: 390, height: 844 });
  await page.screenshot({ path: path.join(ctx.artifacts, 'guard-banner-phone-tr.png') });

  // The export is one tap away and holds the unsaved purchase.
  await banner.locator('.save-export').click();
  const sheet = page.locator('.svc-overlay[data-screen="export"]');
  await sheet.waitFor();
  const text = await sheet.locator('textarea').inputValue();
  assert.match(text, /^KW1-/);
  await sheet.locator('.svc-close').click();

  // Another reason, then the browser takes writes again: the banner goes with the next save.
  await page.evaluate(() => (window.__refuse = 'SecurityError'));
  await page.waitForFunction(() => document.querySelector('#save-banner').dataset.reason === 'denied', null, { timeout: 8000 });
  await page.evaluate(() => (window.__refuse = ''));
  await banner.waitFor({ state: 'hidden', timeout: 8000 });
  assert.deepEqual((await k.saved(page)).g0, ['int', 1]);
});

test('the banner in English and German', async (ctx) => {
  await refuseSavesOnDemand(ctx);
  const page = await k.inGame(ctx);
  await page.evaluate(() => (window.__refuse = 'QuotaExceededError'));
  await buyFirstUnit(page);
  const what = page.locator('#save-banner .what');
  await what.waitFor();
  assert.equal(await what.textContent(), 'Your progress cannot be saved: browser storage is full.');
  // German, chosen in the settings: the next failed save says it in German.
  await page.evaluate(() => (window.__refuse = ''));
  await page.locator('#save-banner').waitFor({ state: 'hidden', timeout: 8000 });
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/settingsTab');
  const dropdown = await page.evaluate(() => window.kilowatt.find('languageSelector'));
  await page.evaluate((id) => window.kilowatt.game.dropdown(id, 2), dropdown);
  await k.tap(page, 'Menu/closeButton');
  await page.evaluate(() => (window.__refuse = 'QuotaExceededError'));
  await k.tap(page, 'gen0/buyButton').catch(() => {});
  await page.waitForFunction(() => /Dein Fortschritt/.test(document.querySelector('#save-banner .what').textContent), null, {
    timeout: 8000,
  });
  assert.equal(await what.textContent(), 'Dein Fortschritt kann nicht gespeichert werden: der Browserspeicher ist voll.');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.screenshot({ path: path.join(ctx.artifacts, 'guard-banner-desktop-de.png') });
});

test('a crashed tab loses no purchase and at most five seconds of play', async (ctx) => {
  const page = await k.inGame(ctx);
  const row = await buyFirstUnit(page);
  await page.waitForTimeout(7500);
  const crashedAt = await page.evaluate(() => Date.now());
  const cdp = await ctx.context.newCDPSession(page);
  // The renderer dies with the call, which never answers.
  await Promise.race([cdp.send('Page.crash').catch(() => {}), new Promise((r) => setTimeout(r, 1000))]);
  const again = await ctx.newPage();
  await again.goto(ctx.url('/'), { waitUntil: 'load' });
  await inGameAgain(again);
  assert.equal(await countOf(again, row), 1);
  const rec = await k.saved(again);
  const lastQuit = await again.evaluate((text) => {
    const [d, t] = text.split(' ');
    const [y, mo, da] = d.split('-').map(Number);
    const [h, mi, s] = t.split(':').map(Number);
    return new Date(y, mo - 1, da, h, mi, s).getTime();
  }, rec.lastQuit[1]);
  // Saved to the second: the last save came at most five seconds (and that second) before.
  assert.ok(crashedAt - lastQuit <= 6000, `last saved ${crashedAt - lastQuit} ms before the crash`);
});

test('an export carries the statistics and the game services records to another browser', async (ctx) => {
  const page = await k.inGame(ctx);
  await page.waitForFunction(() => window.kilowatt.services.signedIn);
  await buyFirstUnit(page);
  await page.waitForFunction(() => /"board":\[\{"score":"1"/.test(window.kilowatt.game.servicesRecords()));
  const text = await page.evaluate(() => window.kilowatt.game.exportSave());

  // Another browser: the records come with the save.
  const other = await ctx.browser.newContext({ baseURL: ctx.baseUrl });
  try {
    const p2 = await other.newPage();
    await p2.goto(ctx.url('/'), { waitUntil: 'load' });
    await k.ready(p2);
    const r = await p2.evaluate((t) => JSON.parse(window.kilowatt.game.importSave(t)), text);
    assert.equal(r.ok, true, r.message);
    await p2.reload({ waitUntil: 'load' });
    await inGameAgain(p2);
    const rec = await k.saved(p2);
    assert.match(rec.services[1], /"score":"1"/);
    assert.ok(rec.statCycles, 'the statistics came along');
  } finally {
    await other.close();
  }
});

test('without Web Locks or BroadcastChannel, a lease and storage events keep one writer', async (ctx) => {
  await ctx.context.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
    window.BroadcastChannel = undefined;
  });
  const a = await k.inGame(ctx);
  const row = await buyFirstUnit(a);
  const b = await ctx.newPage();
  await b.goto(ctx.url('/'), { waitUntil: 'load' });
  await b.locator(COVER).waitFor();
  assert.equal(await b.evaluate(() => window.kilowatt), undefined);
  await b.locator(`${COVER} .elsewhere-play`).click();
  await inGameAgain(b);
  assert.equal(await countOf(b, row), 1);
  await a.locator(COVER).waitFor();
  assert.equal(await a.evaluate(() => window.kilowatt.game.hasQuit()), true);
});
