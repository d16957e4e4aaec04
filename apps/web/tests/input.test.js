// Holding a buy button and the keyboard shortcuts, as a player uses them.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

const RICH = '1000000000000000000000000';

async function count(page, row = 0) {
  return Number(await k.text(page, `gen${row}/genCount`));
}

// Each vibration the page asked for.
async function recordVibrations(ctx) {
  await ctx.context.addInitScript(() => {
    window.vibrations = [];
    Object.defineProperty(navigator, 'vibrate', { value: (ms) => window.vibrations.push(ms) || true, configurable: true });
  });
}

test('a held buy button buys at once, again after 0.4 s, then ten times a second, until let go or left', async (ctx) => {
  await recordVibrations(ctx);
  const page = await s.inSavedGame(ctx, { money: ['string', RICH], g0: ['int', 1] });
  const buy = k.visible(page, 'gen0/buyButton');
  const box = await buy.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);

  // A tap buys once, at the press.
  await page.mouse.down();
  await k.waitText(page, 'gen0/genCount', (t) => t === '2');
  await page.mouse.up();
  await page.waitForTimeout(600);
  assert.equal(await count(page), 2, 'a tap is one purchase, the release adds none');

  // Held: the first repeat comes after 0.4 s, not before.
  await page.mouse.down();
  const pressed = Date.now();
  await k.waitText(page, 'gen0/genCount', (t) => t === '3');
  await page.waitForTimeout(250);
  const early = await count(page);
  assert.ok(Date.now() - pressed >= 400 || early === 3, `no repeat before 0.4 s (${early})`);
  await k.waitText(page, 'gen0/genCount', (t) => Number(t) >= 8, 5000);
  await page.mouse.up();
  const held = Date.now() - pressed;
  const atRelease = await count(page);
  // One at the press, one at 0.4 s, one every 0.1 s after: never more than the time allows.
  assert.ok(atRelease - 2 <= 2 + Math.floor((held - 400) / 100), `${atRelease - 2} purchases in ${held} ms`);
  await page.waitForTimeout(500);
  assert.equal(await count(page), atRelease, 'nothing more after the release');

  // Sliding off the button stops it as a release would.
  await page.mouse.down();
  await k.waitText(page, 'gen0/genCount', (t) => Number(t) >= atRelease + 3, 5000);
  await page.mouse.move(box.x + box.width / 2, box.y - 200);
  const left = await count(page);
  await page.waitForTimeout(500);
  assert.ok((await count(page)) <= left + 1, 'leaving the button stops the repeats');
  await page.mouse.up();

  // Sound on: one short vibration per purchase.
  const bought = (await count(page)) - 1;
  const buzz = await page.evaluate(() => window.vibrations);
  assert.equal(buzz.length, bought, 'a vibration for each purchase');
  assert.ok(buzz.every((ms) => ms > 0 && ms <= 50), `short: ${buzz}`);
  assert.deepEqual(ctx.pageErrors, []);
});

test('a held buy stops when the money runs out, and no vibration comes with the sound off', async (ctx) => {
  await recordVibrations(ctx);
  const page = await s.inSavedGame(ctx, { g0: ['int', 1], sound: ['int', 0] });
  // The money for a few units at the row's own prices: the price of the next one, five times.
  const price = k.amount(await k.text(page, 'gen0/genPriceText'));
  await page.evaluate(
    ([key, money]) => {
      window.kilowatt.quit(); // saves, and never again over what follows
      const record = JSON.parse(localStorage.getItem(key));
      record.money = ['string', money];
      localStorage.setItem(key, JSON.stringify(record));
    },
    [k.SAVE, String(Math.ceil(price * 5))],
  );
  await s.reload(page);
  const start = await count(page);
  const buy = k.visible(page, 'gen0/buyButton');
  const box = await buy.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await k.waitClass(page, 'gen0/buyButton', 'disabled', 8000);
  const stopped = await count(page);
  await page.waitForTimeout(600);
  await page.mouse.up();
  assert.ok(stopped > start, 'it bought while the money lasted');
  assert.equal(await count(page), stopped, 'nothing bought without the money');
  assert.deepEqual(await page.evaluate(() => window.vibrations), [], 'no vibration with the sound off');
});

test('hotkeys: Shift+digit buys on that row, the digit runs it, Q M K B reach their buttons', async (ctx) => {
  const page = await s.inSavedGame(ctx, { money: ['string', RICH] });
  await page.keyboard.press('Shift+Digit2');
  await k.waitText(page, 'gen1/genCount', (t) => t === '1');
  await page.keyboard.press('Shift+Digit2');
  await k.waitText(page, 'gen1/genCount', (t) => t === '2');
  assert.equal(await count(page, 0), 0, 'only the row of the key');
  await page.keyboard.press('Digit2');
  await k.waitClass(page, 'gen1/genButton', 'is-isActive');

  const quantity = await s.sprite(page, 'multiplierButton');
  await page.keyboard.press('q');
  await s.until(page, async () => (await s.sprite(page, 'multiplierButton')) !== quantity);
  for (const [key, panel] of [
    ['m', 'Menu'],
    ['k', 'Market Panel'],
    ['b', 'Boost Panel'],
  ]) {
    await page.keyboard.press(key);
    await k.visible(page, panel).waitFor();
  }
  await page.keyboard.press('b');
  await page.locator(k.sel('Boost Panel')).waitFor({ state: 'hidden' });
  // A key typed into a field of the page is not a shortcut.
  await page.keyboard.press('m');
  await k.visible(page, 'settingsTab').click();
  // The page shows with the next frame: a hidden field cannot take the focus.
  await k.visible(page, 'notationSelector').waitFor();
  await page.locator(`${k.sel('notationSelector')} select`).focus();
  await page.keyboard.press('m');
  await s.frames(page, 3);
  assert.ok(await page.locator(k.sel('Menu')).isVisible(), 'the menu stays open');
  assert.deepEqual(ctx.pageErrors, []);
});
