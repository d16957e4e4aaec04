// Playing the game scene in the browser: buying, a cycle paying out, the save surviving a
// reload, offline income after the clock moved on, the back key, and a refused save.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');

const MONEY = 'topBar/currentMoneyDisplayer';

async function buyFirstFarm(page) {
  assert.equal(await k.text(page, MONEY), '50');
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');
  assert.equal(await k.text(page, MONEY), '30');
}

// Leaves the game the way a closed tab does, for a page of the same site.
async function leave(page, ctx) {
  await page.goto(ctx.url('/not-the-game'));
}

test('a bought farm runs a cycle that pays, and a reload keeps both', async (ctx) => {
  const page = await k.inGame(ctx);
  await buyFirstFarm(page);
  assert.equal(await page.locator(k.sel('gen0/closedGenPanel')).isVisible(), false);

  await k.tap(page, 'gen0/genButton');
  await k.waitClass(page, 'gen0/genButton', 'is-isActive');
  const paid = await k.waitText(page, MONEY, (t) => k.amount(t) > 30);
  // One potato farm earns 1 × 1 × 1 + 10 + 0 per cycle.
  assert.equal(paid, '41');
  await k.waitText(page, 'gen0/genTimerText', (t) => t === '00:00:00');

  await page.reload();
  await k.ready(page);
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  assert.equal(await k.text(page, 'gen0/genCount'), '1');
  assert.equal(await k.text(page, MONEY), '41');
  const record = await k.saved(page);
  assert.deepEqual(record.g0, ['int', 1]);
  assert.deepEqual(ctx.pageErrors, []);
});

test('a cycle left running pays on return after the clock moved on', async (ctx) => {
  const page = await k.inGame(ctx);
  await buyFirstFarm(page);
  await k.tap(page, 'gen0/genButton');
  await leave(page, ctx);

  // An hour later by the device's clock.
  await page.evaluate((key) => {
    const record = JSON.parse(localStorage.getItem(key));
    const [date, time] = record.lastQuit[1].split(' ');
    const then = new Date(`${date}T${time}`);
    then.setHours(then.getHours() - 1);
    const p = (n) => String(n).padStart(2, '0');
    record.lastQuit[1] = `${then.getFullYear()}-${p(then.getMonth() + 1)}-${p(then.getDate())} ${p(then.getHours())}:${p(then.getMinutes())}:${p(then.getSeconds())}`;
    localStorage.setItem(key, JSON.stringify(record));
  }, k.SAVE);

  await page.goto(ctx.url('/'));
  await k.ready(page);
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  await k.visible(page, 'idlePanel').waitFor();
  assert.match(await k.text(page, 'idleIncomeDisplayer'), /^While you were away you earned 11$/);
  await k.tap(page, 'idleCollectButton');
  await k.waitText(page, MONEY, (t) => t === '41');
  assert.equal(await page.locator(k.sel('idlePanel')).isVisible(), false);
  const record = await k.saved(page);
  assert.deepEqual(record.money, ['string', '41']);
  assert.deepEqual(record.idleStoredMoney, ['string', '0']);
});

test('the back key pauses behind a cover and a tap brings the game back', async (ctx) => {
  const page = await k.inGame(ctx);
  await buyFirstFarm(page);
  await page.keyboard.press('Escape');
  const cover = page.locator('#cover');
  await cover.waitFor({ state: 'visible' });
  assert.equal(await cover.locator('.cover-title').textContent(), 'Paused');
  assert.equal(await page.evaluate(() => window.kilowatt.game.paused()), true);
  // Going to the background saved the game.
  assert.deepEqual((await k.saved(page)).money, ['string', '30']);

  const frames = await page.evaluate(() => window.kilowatt.metrics.frames);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.kilowatt.metrics.frames), frames, 'no frames while paused');

  await cover.click();
  await cover.waitFor({ state: 'hidden' });
  assert.equal(await page.evaluate(() => window.kilowatt.game.paused()), false);
  await page.waitForFunction((n) => window.kilowatt.metrics.frames > n + 5, frames);
  await k.tap(page, 'gen0/genButton');
  await k.waitText(page, MONEY, (t) => t === '41');
});

test('a save the browser refuses keeps the previous record and goes through later', async (ctx) => {
  await ctx.context.addInitScript((key) => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (k === key && window.__refuseSaves) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return setItem.call(this, k, v);
    };
  }, k.SAVE);
  const page = await k.inGame(ctx);
  const before = await k.saved(page);
  assert.ok(before, 'the game scene saved at start-up');

  await page.evaluate(() => (window.__refuseSaves = true));
  await buyFirstFarm(page);
  await page.evaluate(() => window.kilowatt.pause(true));
  const after = await k.saved(page);
  assert.equal(after.g0, undefined, 'the refused save left the old record');
  assert.deepEqual(after.money, before.money);
  const lines = await k.logLines(page);
  assert.ok(lines.some((l) => /could not be saved/.test(l)), lines.join('\n'));
  assert.ok(ctx.consoleMessages.some((m) => m.startsWith('[error]') && /could not be saved/.test(m)));

  await page.evaluate(() => (window.__refuseSaves = false));
  await page.evaluate(() => window.kilowatt.pause(false));
  await page.evaluate(() => window.kilowatt.pause(true));
  const retried = await k.saved(page);
  assert.deepEqual(retried.g0, ['int', 1]);
  assert.deepEqual(retried.money, ['string', '30']);
});

test('the quantity button cycles the buy amounts and the prices follow', async (ctx) => {
  const page = await k.inGame(ctx);
  const price = () => k.text(page, 'gen0/closedGenPanel/unlockButton/price');
  assert.equal(await price(), '20');
  const sprites = [];
  const prices = [];
  for (let i = 0; i < 4; i++) {
    await k.tap(page, 'multiplierButton');
    await page.waitForFunction((n) => document.querySelector('[data-name="multiplierButton"]').dataset.sprite !== n, sprites[i - 1] || 'mult/x1');
    sprites.push(await page.locator(k.sel('multiplierButton')).getAttribute('data-sprite'));
    prices.push(await price());
  }
  assert.deepEqual(sprites, ['mult/x10', 'mult/x100', 'mult/max', 'mult/x1']);
  // Ten farms from none: 10 × (1 + … + 10) + 10 × 10.
  assert.equal(prices[0], '650');
  // Back at one unit a tap; the shade around an open sheet closes it.
  assert.equal(await price(), '20');
  await k.tap(page, 'bottomBar/MarketButton');
  await k.waitClass(page, 'shade', 'kw');
  await page.locator(k.sel('shade')).click({ position: { x: 20, y: 40 } });
  await page.locator(k.sel('Market Panel')).waitFor({ state: 'hidden' });
});

test('a chest bought with Tesla coins hands out its units row by row', async (ctx) => {
  let page = await k.inGame(ctx);
  await leave(page, ctx);
  await page.evaluate((key) => {
    const record = JSON.parse(localStorage.getItem(key));
    record.teslaCoin = ['int', 6];
    localStorage.setItem(key, JSON.stringify(record));
  }, k.SAVE);
  page = await k.openGame(ctx);
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  assert.equal(await k.text(page, 'currentTeslaCoinDisplayer'), '6');
  await k.tap(page, 'bottomBar/MarketButton');

  const openChest = async (left) => {
    await k.tap(page, 'chestButton0');
    await k.visible(page, 'chestPanel').waitFor();
    await k.waitText(page, 'currentTeslaCoinDisplayer', (t) => t === String(left));
    // The claim button comes once all ten units are out, each batch a row of its own.
    await k.visible(page, 'chestClaimButton').waitFor({ timeout: 15000 });
    const rows = await page.locator(`${k.sel('chestContent')} > [data-name="chestItemMold"]`).allTextContents();
    const units = rows.map((r) => Number(/^x(\d+) /.exec(r)[1])).reduce((a, b) => a + b, 0);
    assert.equal(units, 10, rows.join(' | '));
    await k.tap(page, 'chestClaimButton');
    await page.locator(k.sel('chestPanel')).waitFor({ state: 'hidden' });
  };
  const owned = async () => {
    let n = 0;
    for (let i = 0; i < 9; i++) n += Number(await k.text(page, `gen${i}/genCount`));
    return n;
  };
  await openChest(3);
  assert.equal(await owned(), 10);
  // The market stays open behind the chest; the second chest's list holds its own rows only.
  await openChest(0);
  assert.equal(await owned(), 20);
  await page.evaluate(() => window.kilowatt.game.flush());
  assert.deepEqual((await k.saved(page)).teslaCoin, ['int', 0]);
});

test('hiding the page pauses and saves; showing it again resumes', async (ctx) => {
  const page = await k.inGame(ctx);
  await buyFirstFarm(page);
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  await setHidden(true);
  assert.equal(await page.evaluate(() => window.kilowatt.game.paused()), true);
  assert.deepEqual((await k.saved(page)).g0, ['int', 1]);
  await setHidden(false);
  assert.equal(await page.evaluate(() => window.kilowatt.game.paused()), false);
  assert.equal(await page.locator('#cover').isVisible(), false, 'no cover for a page brought back');
});
