// What the player is paid in the browser: a free reborn, avatars bought with Tesla coins,
// chests, and the rewards of a sponsored video watched to its end (and only then).
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

const MONEY = 'topBar/currentMoneyDisplayer';
const COINS = 'currentTeslaCoinDisplayer';
const ROWS = `${k.sel('chestContent')} > [data-name="chestItemMold"]`;

// Every video here comes from the second provider: the page runs with ?ads=second.
async function video(page) {
  const overlay = page.locator('.ad-overlay');
  await overlay.waitFor({ state: 'visible' });
  assert.equal(await overlay.locator('.ad-tag').textContent(), 'Sponsored video');
  assert.equal(await overlay.getAttribute('data-provider'), 'second');
  return overlay;
}

// Lets the video run out, its countdown going down second by second.
async function watchToEnd(page, seconds) {
  const overlay = await video(page);
  for (let left = seconds; left >= 1; left--) {
    await page.waitForFunction((n) => {
      const b = document.querySelector('.ad-overlay .ad-count b');
      return b && b.textContent === String(n);
    }, left);
  }
  await page.waitForFunction(() => /Reward earned/.test(document.querySelector('.ad-overlay .ad-count').textContent));
  await overlay.waitFor({ state: 'detached' });
}

async function closeEarly(page) {
  const overlay = await video(page);
  await overlay.locator('.ad-close').click();
  await overlay.waitFor({ state: 'detached' });
  // The game hears of the closed video with its next frame.
  await s.frames(page);
}

async function genCounts(page) {
  const counts = {};
  for (let i = 0; i < 9; i++) counts[await k.text(page, `gen${i}/closedGenPanel/name`)] = Number(await k.text(page, `gen${i}/genCount`));
  return counts;
}

const REBORNS = [
  { way: 'a free reborn', button: 'rebornFreeButton', recoin: '25' },
  // The video doubles what was earned before it is cut to whole recoin.
  { way: 'a free reborn doubled by a video', button: 'rebornFreeAdButton', recoin: '51', video: true },
];

for (const r of REBORNS) {
  test(`${r.way}: a level up, the recoin kept, the game back at its start`, async (ctx) => {
    const page = await s.inSavedGame(
      ctx,
      {
        money: ['string', '123456'],
        g0: ['int', 3],
        g1: ['int', 1],
        cumulatedRecoin: ['float', 25.5],
      },
      '?ads=second&adSeconds=1',
    );
    assert.equal(await k.text(page, 'levelDisplayer'), 'Lvl 1');
    assert.equal(await k.text(page, 'topPanelRecoinDisplayer'), '0');

    await k.tap(page, 'bottomBar/MenuButton');
    await k.tap(page, 'Menu/tabs/rebornTab');
    assert.equal(await k.text(page, 'currentCumulatedRecoinDisplayer'), '25.5');
    assert.equal(await k.text(page, 'minCumRecoinRequiredDisplayer'), '10RC');
    await k.tap(page, 'rebornOpenButton');
    await k.tap(page, 'aysPanel/free/freeRebornOpen');
    await k.visible(page, 'FreeReborn').waitFor();
    await k.tap(page, `FreeReborn/${r.button}`);
    if (r.video) await watchToEnd(page, 1);

    await k.waitText(page, 'levelDisplayer', (t) => t === 'Lvl 2');
    assert.equal(await k.text(page, MONEY), '50');
    assert.equal(await k.text(page, 'topPanelRecoinDisplayer'), r.recoin);
    for (const row of ['gen0', 'gen1']) {
      assert.equal(await k.text(page, `${row}/genCount`), '0');
      assert.equal(await page.locator(k.sel(`${row}/closedGenPanel`)).isVisible(), true, `${row} is locked again`);
    }
    // Nothing is left to reborn with: the next one needs twice the level's recoin.
    await k.tap(page, 'bottomBar/MenuButton');
    await k.tap(page, 'Menu/tabs/rebornTab');
    assert.equal(await k.text(page, 'currentCumulatedRecoinDisplayer'), '0.0000');
    assert.equal(await k.text(page, 'minCumRecoinRequiredDisplayer'), '20RC');
    assert.equal(await k.text(page, 'currentRecoinDisplayer'), r.recoin);
    assert.equal(await s.enabled(page, 'FreeReborn/rebornFreeButton'), false);

    await s.reload(page);
    assert.equal(await k.text(page, 'levelDisplayer'), 'Lvl 2');
    assert.equal(await k.text(page, 'topPanelRecoinDisplayer'), r.recoin);
    assert.equal(await k.text(page, MONEY), '50');
    assert.equal(await page.locator(k.sel('gen0/closedGenPanel')).isVisible(), true);
    assert.deepEqual(ctx.pageErrors, []);
  });
}

test('an avatar bought with Tesla coins shows as owned and becomes the profile picture, after a reload too', async (ctx) => {
  const page = await s.inSavedGame(ctx, { teslaCoin: ['int', 20] });
  assert.equal(await s.sprite(page, 'playerAvatar'), 'avatar/0');
  await k.tap(page, 'bottomBar/MarketButton');
  await k.tap(page, 'Market Panel/tabs/avatarShopTab');
  assert.equal(await k.text(page, 'avatarBuy1/price'), '5');
  await k.tap(page, 'avatarBuy1');
  await k.waitText(page, 'avatarBuy1/price', (t) => t === 'OWNED');
  assert.equal(await k.text(page, COINS), '15');
  assert.equal(await s.sprite(page, 'playerAvatar'), 'avatar/1');
  // Bought once; what the coins left cannot pay stays shut.
  const gates = { avatarBuy1: false, avatarBuy2: true, avatarBuy3: true, avatarBuy4: false, avatarBuy5: false };
  const shown = {};
  for (const name of Object.keys(gates)) shown[name] = await s.enabled(page, name);
  assert.deepEqual(shown, gates);

  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/profileTab');
  assert.equal(await s.sprite(page, 'profileAvatar'), 'avatar/1');
  assert.equal(await s.enabled(page, 'avatarSelect2'), false, 'an avatar not bought cannot be chosen');

  await s.reload(page);
  assert.equal(await s.sprite(page, 'playerAvatar'), 'avatar/1');
  assert.equal(await k.text(page, COINS), '15');
  assert.equal(await k.text(page, 'avatarBuy1/price'), 'OWNED');
  assert.equal(await s.enabled(page, 'avatarBuy1'), false);

  // The free one can be chosen back, and that choice is kept as well.
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/profileTab');
  await k.tap(page, 'avatarSelect0');
  await page.waitForFunction((sel) => document.querySelector(sel).dataset.sprite === 'avatar/0', k.sel('playerAvatar'));
  assert.equal(await s.sprite(page, 'profileAvatar'), 'avatar/0');
  await s.reload(page);
  assert.equal(await s.sprite(page, 'playerAvatar'), 'avatar/0');
  assert.deepEqual(ctx.pageErrors, []);
});

test('a chest lists its batches one at a time, each landing on its generator row', async (ctx) => {
  const page = await s.inSavedGame(ctx, { teslaCoin: ['int', 3] });
  const before = await genCounts(page);
  await k.tap(page, 'bottomBar/MarketButton');
  // Each new row, as it is drawn: how many rows are listed and whether the claim is offered.
  await page.evaluate((sel) => {
    const list = document.querySelector(sel);
    const claim = document.querySelector('[data-name="chestClaimButton"]');
    window.__chestRows = [];
    new MutationObserver(() => {
      window.__chestRows.push({ rows: list.querySelectorAll(':scope > [data-name="chestItemMold"]').length, claim: claim.offsetParent !== null });
    }).observe(list, { childList: true });
  }, k.sel('chestContent'));
  await k.tap(page, 'chestButton0');
  await k.visible(page, 'chestPanel').waitFor();
  await k.visible(page, 'chestClaimButton').waitFor();
  assert.equal(await k.text(page, COINS), '0');

  const rows = await page.locator(ROWS).evaluateAll((els) =>
    els.map((e) => ({ info: e.querySelector('[data-name="info"]').textContent, sprite: e.querySelector('[data-name="icon"]').dataset.sprite })),
  );
  const seen = await page.evaluate(() => window.__chestRows);
  assert.deepEqual(
    seen,
    rows.map((_, i) => ({ rows: i + 1, claim: false })),
    'one row at a time, the claim only after the last',
  );

  const granted = {};
  let units = 0;
  for (const row of rows) {
    const [, n, name] = /^x(\d+) (.+)$/.exec(row.info);
    granted[name] = (granted[name] || 0) + Number(n);
    units += Number(n);
    const gen = Object.keys(before).indexOf(name);
    assert.ok(gen >= 0, `${row.info} names a generator`);
    assert.equal(row.sprite, await s.sprite(page, `gen${gen}/genButton`), `${row.info} shows its generator`);
  }
  assert.equal(units, 10);
  await k.tap(page, 'chestClaimButton');
  await page.locator(k.sel('chestPanel')).waitFor({ state: 'hidden' });
  const after = await genCounts(page);
  for (const name of Object.keys(before)) assert.equal(after[name], before[name] + (granted[name] || 0), name);
});

// The second provider stands for both: a video it reports as skipped pays nothing.
const VIDEOS = [
  {
    reward: 'boost',
    open: ['bottomBar/BoostButton', 'Boost Panel/boostButton'],
    state: (page) => page.locator(k.sel('boostDurationDisplayer')).evaluate((e) => Number(getComputedStyle(e).getPropertyValue('--fill'))),
    // Two hours of the eight the bar holds.
    paid: (fill) => Math.abs(fill - 0.25) < 1e-3,
  },
  {
    reward: 'free chest unit',
    open: ['bottomBar/MarketButton', 'freeChest/chestAdButton'],
    state: async (page) => Object.values(await genCounts(page)).reduce((a, b) => a + b, 0),
    paid: (units) => units === 1,
    // The unit is shown in the chest panel, as a bought chest's are.
    after: async (page) => {
      await k.visible(page, 'chestPanel').waitFor();
      assert.match((await page.locator(ROWS).allTextContents()).join('|'), /^x1 (Potato Farm|Wind Mill|Solar|Barrage)$/);
      await k.tap(page, 'chestClaimButton');
      await page.locator(k.sel('chestPanel')).waitFor({ state: 'hidden' });
    },
  },
];

for (const v of VIDEOS) {
  test(`a ${v.reward} is paid for a video watched to its end, not for one closed early`, async (ctx) => {
    const page = await s.inSavedGame(ctx, {}, '?ads=second&adSeconds=2');
    for (const path of v.open) await k.tap(page, path);
    await closeEarly(page);
    assert.equal(await v.state(page), 0, 'nothing for a skipped video');
    assert.equal(await page.locator(k.sel('chestPanel')).isVisible(), false);

    await k.tap(page, v.open[v.open.length - 1]);
    await watchToEnd(page, 2);
    await s.until(page, async () => v.paid(await v.state(page)), () => v.state(page));
    if (v.after) await v.after(page);
    assert.deepEqual(ctx.pageErrors, []);
  });
}
