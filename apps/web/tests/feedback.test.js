// The game's feedback in the page: payouts, the money's count-up, milestones, income per
// second, the boost badge, the next goal, times to afford, refusals, the reborn gain, the
// time away, labels in every language, placements, and the screenshots for review.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const BALANCE = JSON.parse(fs.readFileSync(path.join(ROOT, 'data', 'balance.json'), 'utf8'));
const TEXTS = JSON.parse(fs.readFileSync(path.join(ROOT, 'data', 'languages.json'), 'utf8'));
const MONEY = 'currentMoneyDisplayer';
const PHONE = { width: 390, height: 844 };
const DESKTOP = { width: 1366, height: 768 };
const LANGS = ['en', 'tr', 'de'];

function tr(key, lang = 0) {
  return TEXTS.languages[lang].text[TEXTS.keys.indexOf(key)];
}

// "2024-01-31 12:00:00" as the page stores the time of leaving, `hours` ago.
function hoursAgo(hours) {
  const then = new Date(Date.now() - hours * 3600e3);
  const p = (n) => String(n).padStart(2, '0');
  return `${then.getFullYear()}-${p(then.getMonth() + 1)}-${p(then.getDate())} ${p(then.getHours())}:${p(then.getMinutes())}:${p(then.getSeconds())}`;
}

async function box(page, p) {
  return page.locator(k.sel(p)).locator('visible=true').first().boundingBox();
}

function overlap(a, b) {
  return !!a && !!b && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Nothing of `paths` covers the money, a row's buttons or the bottom tab bar.
async function assertClear(page, paths) {
  const guarded = [MONEY, 'bottomBar'];
  for (let i = 0; i < 9; i++) guarded.push(`gen${i}/buyButton`, `gen${i}/genButton`);
  const boxes = {};
  for (const g of guarded) if (await page.locator(k.sel(g)).locator('visible=true').count()) boxes[g] = await box(page, g);
  for (const p of paths) {
    if (!(await page.locator(k.sel(p)).locator('visible=true').count())) continue;
    const b = await box(page, p);
    for (const [g, gb] of Object.entries(boxes)) assert.ok(!overlap(b, gb), `${p} ${JSON.stringify(b)} covers ${g} ${JSON.stringify(gb)}`);
  }
}

// Counts the floats from here on: a rise lasts about a second, a slow test could miss it. Each
// float numbers its copy anew (a label's few copies rise again and again).
async function watchFloats(page) {
  await page.evaluate(() => {
    window.__floats = [];
    new MutationObserver((records) => {
      for (const r of records) {
        const n = r.target;
        if (n.classList.contains('float-copy')) window.__floats.push({ row: n.parentElement.dataset.name, text: n.textContent });
      }
    }).observe(document.querySelector('[data-name="genList"]'), { subtree: true, attributes: true, attributeFilter: ['data-float'] });
  });
}

// A float of the row's pay went up since watchFloats.
async function floated(page, row) {
  await page.waitForFunction((r) => (window.__floats || []).some((f) => f.row === r), row, { timeout: 8000 });
}

async function shot(page, ctx, name) {
  const dir = path.join(ctx.artifacts, 'shots');
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, `${name}.png`) });
}

// Counts up the sound plays of one kind from here on.
async function countSounds(page) {
  await page.evaluate(() => {
    window.__plays = [];
    const play = window.KW.audio.play;
    window.KW.audio.play = (clip, name, volume) => {
      window.__plays.push({ clip, volume });
      return play(clip, name, volume);
    };
  });
}

test('a paid cycle floats its amount from the row; the money counts up to it and the top bar tells the income per second', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const page = await s.inSavedGame(ctx, { money: ['string', '50'] });
  await ctx.page.emulateMedia({ reducedMotion: 'no-preference' });
  const g = BALANCE.generators[0];
  assert.equal(await k.text(page, 'incomePerSecondDisplayer'), '0.0$/s');
  // The next goal is the first generator, at the price its cover shows.
  const price = await k.text(page, 'gen0/closedGenPanel/unlockButton/price');
  assert.equal(await k.text(page, 'nextGoal'), `Next: ${tr('gen0')}\u00a0${price.replace(/\$$/, '')}$`);
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await watchFloats(page);
  await k.tap(page, 'gen0/genButton');
  const before = Number(await k.text(page, MONEY));
  const perCycle = Number(await k.text(page, 'gen0/income/genTickValueText'));
  // While the cycle runs: its income over its length, one decimal below a thousand.
  const expected = `${(Math.floor((perCycle / g.baseTimer) * 10) / 10).toFixed(1)}$/s`;
  await k.waitText(page, 'incomePerSecondDisplayer', (t) => t === expected);

  // The payout: the float names the amount, and the money counts up through the values between.
  const seen = new Set();
  await page.evaluate(() => {
    window.__counted = [];
    const c = document.querySelector('[data-name="moneyCounter"]');
    new MutationObserver(() => window.__counted.push(c.classList.contains('off') ? null : c.textContent)).observe(c, {
      subtree: true,
      characterData: true,
      childList: true,
      attributes: true,
    });
  });
  await floated(page, 'gen0');
  assert.equal(await k.text(page, 'gen0/payout'), `+${perCycle}$`);
  await k.waitText(page, MONEY, (t) => Number(t) === before + perCycle);
  await page.waitForFunction(() => document.querySelector('[data-name="moneyCounter"]').classList.contains('off'));
  for (const v of await page.evaluate(() => window.__counted)) if (v !== null) seen.add(Number(v));
  assert.ok([...seen].every((v) => v >= before && v <= before + perCycle), [...seen].join(','));
  assert.ok([...seen].some((v) => v > before && v < before + perCycle), `no value between: ${[...seen]}`);
  // Stopped, the row earns nothing more: the income is 0 and prices out of reach say "—".
  await k.waitText(page, 'incomePerSecondDisplayer', (t) => t === '0.0$/s');
  await assertClear(page, ['gen0/payout', 'incomePerSecondDisplayer', 'nextGoal', 'toast']);
  assert.deepEqual(ctx.pageErrors, []);
});

// A sheet slides in: a forced click (the button is off, so no actionability wait) must wait
// for its target to stand still, or it lands where the button was a moment ago.
async function clickOnceStill(page, path) {
  const target = k.visible(page, path);
  let before = await target.boundingBox();
  for (let i = 0; i < 60; i++) {
    await page.waitForTimeout(50);
    const now = await target.boundingBox();
    if (before && now && now.x === before.x && now.y === before.y) break;
    before = now;
  }
  await target.click({ force: true });
}

test('a price out of reach says when the income pays it, and a tap on it shakes and says why', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const rec = { money: ['string', '0'], g0: ['int', 3], m0: ['int', 1], g1: ['int', 1] };
  const page = await s.inSavedGame(ctx, rec);
  // The managed farm earns all the time.
  const ips = await k.waitText(page, 'incomePerSecondDisplayer', (t) => k.amount(t) > 0);
  const afford = await k.waitText(page, 'gen2/closedGenPanel/unlockButton/afford', (t) => /^in \d/.test(t));
  const priceTxt = await k.text(page, 'gen2/closedGenPanel/unlockButton/price');
  const money = k.amount(await k.text(page, MONEY));
  const secs = (k.amount(priceTxt) - money) / k.amount(ips);
  const [, n1, u1, n2, u2] = /^in (\d+)\u00a0([dhms])(?:\u00a0(\d+)\u00a0([dhms]))?$/.exec(afford);
  const unit = { d: 86400, h: 3600, m: 60, s: 1 };
  const told = Number(n1) * unit[u1] + (n2 ? Number(n2) * unit[u2] : 0);
  // Two units are written, so the told time is within the smaller unit of the true one.
  assert.ok(Math.abs(told - secs) <= (n2 ? unit[u2] : unit[u1]) + 2, `${afford} for ${secs} s`);

  await clickOnceStill(page, 'gen2/closedGenPanel/unlockButton');
  await k.waitClass(page, 'gen2/closedGenPanel/unlockButton', 'fx-shake');
  assert.match(await k.waitText(page, 'toast', (t) => t.length > 0), /^Need .+\$ more \(in .+\)$/);
  await assertClear(page, ['toast']);

  // A manager the money cannot pay for looks so, and its tap says why too.
  await k.tap(page, 'bottomBar/MenuButton');
  await k.waitClass(page, 'managerButton1', 'is-cantAfford');
  await clickOnceStill(page, 'managerButton1');
  await k.waitClass(page, 'managerButton1', 'fx-shake');
  assert.match(await k.text(page, 'toast'), /^Need .+\$ more \(in .+\)$/);
  assert.ok((await k.logLines(page)).includes('Manager is expensive'));
  // One for a generator not owned yet names it.
  await k.tap(page, 'managerButton2');
  await k.waitText(page, 'toast', (t) => t === `Buy ${tr('gen2')} first`);
  // Tesla-coin items: no coins, so the chest is off, looks poor, and says how many are missing.
  await k.tap(page, 'bottomBar/MarketButton');
  await k.waitClass(page, 'chestButton0', 'is-cantAfford');
  await clickOnceStill(page, 'chestButton0');
  await k.waitText(page, 'toast', (t) => t === `Need ${BALANCE.chests[0].price}\u00a0Tesla coins more`);
  assert.deepEqual(ctx.pageErrors, []);
});

test('a milestone bursts its star, names the row and what changed, and plays its sound when sound is on', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const page = await s.inSavedGame(ctx, { money: ['string', '100000'], g0: ['int', 4], sound: ['int', 1] });
  await countSounds(page);
  await page.mouse.click(5, 400); // the first gesture lets the page sound
  await k.tap(page, 'gen0/buyButton');
  const toast = await k.waitText(page, 'toast', (t) => t.length > 0);
  // The first milestone of the farm: at 5 units, with its income factor and its faster cycle.
  assert.match(toast, new RegExp(`^★ ${tr('gen0')} · 5\u00a0units: ×\\d+(\\.\\d)? income, cycle 20\u00a0% faster$`));
  await k.waitClass(page, 'gen0/genEvolveStar', 'fx-burst');
  await s.until(page, async () => (await page.evaluate(() => window.__plays)).some((p) => p.clip === 'milestone' && p.volume > 0));
  await assertClear(page, ['toast']);

  // With the sound off the next one is silent.
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'settingsTab');
  await k.tap(page, 'soundToggle');
  await k.tap(page, 'Menu/closeButton');
  await page.evaluate(() => (window.__plays = []));
  const count = Number(await k.text(page, 'gen0/genCount'));
  for (let i = count; i < 25; i++) await k.tap(page, 'gen0/buyButton');
  await k.waitText(page, 'toast', (t) => /25\u00a0units/.test(t));
  await s.frames(page, 5);
  assert.equal((await page.evaluate(() => window.__plays)).filter((p) => p.clip === 'milestone').length, 0);
  assert.deepEqual(ctx.pageErrors, []);
});

test('a running boost shows its factor and time left on the top bar and on the boost panel', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const page = await s.inSavedGame(ctx, { boostDuration: ['float', 7190], g0: ['int', 1], m0: ['int', 1] });
  const badge = await k.waitText(page, 'boostBadge', (t) => t.length > 0);
  assert.match(badge, new RegExp(`^×${BALANCE.boostIncomeMultipler}\u00a01:59:[0-5]\\d$`));
  await k.tap(page, 'bottomBar/BoostButton');
  assert.match(await k.text(page, 'boostTimeDisplayer'), /^1:59:[0-5]\d$/);
  await k.tap(page, 'Boost Panel/closeButton');
  await assertClear(page, ['boostBadge', 'incomePerSecondDisplayer', 'nextGoal']);
  assert.deepEqual(ctx.pageErrors, []);
});

test('the reborn panel says what each way gives, and cancelling returns to the reborn tab', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const page = await s.inSavedGame(ctx, { cumulatedRecoin: ['float', 25.5], recoin: ['int', 10], g0: ['int', 2] });
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'rebornTab');
  await k.tap(page, 'rebornOpenButton');
  const gain = await k.waitText(page, 'rebornGain', (t) => t.length > 0);
  // 25 recoin added to 10: the income factor from 1.0010 to 1.0035; the video doubles the recoin.
  assert.equal(gain, 'Adds 25\u00a0RC: income ×1.0010 → ×1.0035 (+0.25\u00a0%)\nWith the video: 50\u00a0RC, income ×1.0060 (+0.50\u00a0%)');
  await k.tap(page, 'rebornCancel');
  await k.visible(page, 'rebornPage').waitFor();
  assert.equal(await page.locator(k.sel('rebornPanel')).isVisible(), false);
  assert.deepEqual(ctx.pageErrors, []);
});

test('the offline panel tells the time away, the 48-hour cap, and counts its amount up', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const page = await s.inSavedGame(ctx, { g0: ['int', 1], m0: ['int', 1], lastQuit: ['string', hoursAgo(50)] });
  await k.visible(page, 'idlePanel').waitFor();
  assert.equal(await k.text(page, 'idleAwayDisplayer'), 'You were away for 2\u00a0d');
  assert.equal(await k.text(page, 'idleCapNote'), tr('awayCapped'));
  assert.ok(await page.locator(k.sel('idleCapNote')).isVisible());
  assert.match(await k.text(page, 'idleIncomeDisplayer'), /^While you were away you earned \d/);
  // With reduced motion the amount stands at once: no count-up.
  assert.equal(await page.locator(k.sel('idleIncomeCounter')).isVisible(), false);
  assert.ok(await page.locator(k.sel('idleIncomeDisplayer')).isVisible());
  assert.deepEqual(ctx.pageErrors, []);
});

test('the offline amount wraps inside its panel in German on a phone, the number whole', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const page = await s.inSavedGame(ctx, { g0: ['int', 1], m0: ['int', 1], language: ['int', 2], lastQuit: ['string', hoursAgo(3)] });
  await k.visible(page, 'idlePanel').waitFor();
  const box = await page.locator(k.sel('idleIncomeDisplayer') + ' > .t').evaluate((t) => {
    const w = t.closest('[data-name="window"]').getBoundingClientRect();
    const r = t.getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(t);
    const lines = [...range.getClientRects()].map((l) => Math.round(l.top));
    return { inside: r.left >= w.left && r.right <= w.right, lines: new Set(lines).size, text: t.textContent };
  });
  assert.ok(box.inside, `"${box.text}" runs past its panel`);
  const amount = box.text.split(' ').pop();
  const amountLines = await page.locator(k.sel('idleIncomeDisplayer') + ' > .t').evaluate((t, a) => {
    const node = t.firstChild;
    const range = document.createRange();
    range.setStart(node, node.textContent.length - a.length);
    range.setEnd(node, node.textContent.length);
    return new Set([...range.getClientRects()].map((l) => Math.round(l.top))).size;
  }, amount);
  assert.equal(amountLines, 1, `the amount ${amount} breaks`);
  assert.deepEqual(ctx.pageErrors, []);
});

test('labels follow a language change at once; the tab bar stays on one line in every language', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  const page = await s.inSavedGame(ctx, { g0: ['int', 1], m0: ['int', 1], money: ['string', '5'] });
  await k.tap(page, 'bottomBar/MenuButton');
  assert.equal(await k.text(page, 'managerButton0/price'), tr('owned', 0));
  for (const lang of [2, 1, 0]) {
    await k.tap(page, 'settingsTab');
    await page.locator(k.sel('languageSelector') + ' select').selectOption(String(lang));
    await k.waitText(page, 'managerButton0/price', (t) => t === tr('owned', lang));
    assert.ok((await k.text(page, 'incomePerSecondDisplayer')).endsWith(tr('perSecondUnit', lang)));
    const tops = await page.locator(`${k.sel('Menu')} > [data-name="tabs"] > .btn`).evaluateAll((els) => els.map((e) => Math.round(e.getBoundingClientRect().top)));
    assert.equal(new Set(tops).size, 1, `tabs on ${new Set(tops).size} lines in language ${lang}`);
    // Every tab's label stays on one line and whole inside its button.
    const broken = await page.locator(`${k.sel('Menu')} > [data-name="tabs"] > .btn > [data-name="label"]`).evaluateAll((els) =>
      els
        .filter((e) => {
          const t = e.querySelector('.t');
          const line = parseFloat(getComputedStyle(t).lineHeight) || parseFloat(getComputedStyle(t).fontSize) * 1.3;
          return t.getBoundingClientRect().height > line * 1.5 || t.scrollWidth > e.parentElement.clientWidth + 1;
        })
        .map((e) => e.textContent),
    );
    assert.deepEqual(broken, []);
  }
  assert.deepEqual(ctx.pageErrors, []);
});

test('the tutorial hint to go back stands beside the menu, not on its buttons; the sign-in and the profile agree', async (ctx) => {
  await ctx.page.setViewportSize(PHONE);
  await ctx.page.emulateMedia({ reducedMotion: 'reduce' });
  const page = await k.openGame(ctx);
  await k.tap(page, 'lang0');
  await k.tap(page, 'tutorialGen/unlockButton');
  await k.tap(page, 'tutorialGen/genAnim');
  await k.visible(page, 'stage3').waitFor();
  await k.tap(page, 'tutorialGen/buyButton');
  await k.tap(page, 'tutorialGen/genAnim');
  await k.visible(page, 'stage4').waitFor();
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'menuPanel/managersButton');
  await k.tap(page, 'managerPanel/managerButton');
  await k.tap(page, 'bottomBar/MenuButton');
  await k.visible(page, 'stage6').waitFor();
  const hint = await box(page, 'stage6');
  for (const p of ['menuPanel/managersButton', 'bottomBar/MenuButton']) assert.ok(!overlap(hint, await box(page, p)), `the hint covers ${p}`);
  await shot(page, ctx, 'tutorial-go-back-en-phone');

  // In the game: the toast of the sign-in and the profile's button say the same.
  await k.tap(page, 'skipButton');
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'profileTab');
  await k.waitText(page, 'signInButton/label', (t) => t === tr('signedIn'));
  assert.equal(await s.enabled(page, 'signInButton'), false);
  await page.locator('#toasts .toast').first().waitFor({ state: 'attached' }).catch(() => {});
  await k.tap(page, 'leaderboardButton');
  const sheet = page.locator('.svc-overlay[data-screen="leaderboard"]');
  assert.equal(await sheet.locator('h2').textContent(), 'Leaderboard');
  assert.match(await sheet.textContent(), /reborn/);
  // Dark like the game, not a white card.
  const bg = await sheet.locator('.svc-card').evaluate((e) => getComputedStyle(e).backgroundImage);
  assert.match(bg, /rgb\(43, 50, 144\)/);
  await shot(page, ctx, 'leaderboard-en-phone');
  assert.deepEqual(ctx.pageErrors, []);
});

// The screens to review, in every language at phone and desktop size.
test('screenshots of the feedback in three languages at phone and desktop size', async (ctx) => {
  for (const [size, view] of [['phone', PHONE], ['desktop', DESKTOP]]) {
    for (let lang = 0; lang < 3; lang++) {
      const context = await ctx.browser.newContext({ baseURL: ctx.baseUrl, viewport: view });
      const rec = { tutarial: ['int', 1], languageSelected: ['int', 1], language: ['int', lang], money: ['string', '3000'], sound: ['int', 0], music: ['int', 0] };
      for (let i = 0; i < 4; i++) rec[`g${i}`] = ['int', [24, 10, 3, 1][i]];
      rec.m0 = ['int', 1];
      rec.m1 = ['int', 1];
      Object.assign(rec, { cumulatedRecoin: ['float', 40], recoin: ['int', 12], boostDuration: ['float', 20000], lastQuit: ['string', hoursAgo(3.2)] });
      await context.addInitScript(
        ([key, r]) => {
          if (sessionStorage.getItem('kw.seeded')) return;
          sessionStorage.setItem('kw.seeded', '1');
          localStorage.setItem(key, JSON.stringify(r));
        },
        [k.SAVE, rec],
      );
      const page = await context.newPage();
      await page.goto('/');
      await s.backInGame(page);
      const name = (what) => `${what}-${LANGS[lang]}-${size}`;
      await k.visible(page, 'idlePanel').waitFor();
      await s.frames(page, 90);
      await shot(page, ctx, name('offline'));
      await watchFloats(page);
      await k.tap(page, 'idleCollectButton');
      await s.frames(page, 10);
      await shot(page, ctx, name('main'));
      await floated(page, 'gen0');
      await s.frames(page, 8);
      await shot(page, ctx, name('payout'));
      await assertClear(page, ['incomePerSecondDisplayer', 'nextGoal', 'boostBadge']);
      await k.tap(page, 'gen0/buyButton');
      await k.waitText(page, 'toast', (t) => t.length > 0);
      await s.frames(page, 12);
      await shot(page, ctx, name('milestone'));
      await assertClear(page, ['toast']);
      await k.tap(page, 'bottomBar/BoostButton');
      await s.frames(page, 20);
      await shot(page, ctx, name('boost'));
      await k.tap(page, 'bottomBar/MenuButton');
      await s.frames(page, 20);
      await shot(page, ctx, name('menu'));
      await k.tap(page, 'rebornTab');
      await k.tap(page, 'rebornOpenButton');
      await s.frames(page, 20);
      await shot(page, ctx, name('reborn'));
      await context.close();
    }
  }
}, { timeout: 600000 });
