// Play for everyone: axe-core finds nothing on any screen or sheet, in the three languages
// and in the high-contrast theme; the first minutes play with the keyboard alone; a row
// reads to a screen reader as its name, units, income, timer and price; the display
// settings are kept and drawn.
'use strict';

const { test, assert } = require('./run-e2e.js');
const { AxeBuilder } = require('@axe-core/playwright');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

// A game with something on every screen: units, managers, coins, recoin to reborn with,
// and a night away for the offline panel.
const RICH = {
  money: ['string', '123456789012345678'],
  teslaCoin: ['int', 500],
  cumulatedRecoin: ['float', 5000],
  g0: ['int', 30],
  g1: ['int', 5],
  m0: ['int', 1],
  lastQuit: ['string', '2020-01-01 00:00:00'],
};

async function axe(page, where) {
  if (process.env.AXE_TRACE) console.log('axe', where);
  const r = await new AxeBuilder({ page }).options({ resultTypes: ['violations'] }).analyze();
  const found = r.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`);
  assert.deepEqual(found, [], `axe on ${where}`);
}

async function closeSheet(page) {
  await page.locator('.svc-overlay .svc-close').first().click();
  await page.locator('.svc-overlay').waitFor({ state: 'detached' });
}

// Every screen and sheet of the game scene, each checked, each closed again.
async function everyScreen(page, where) {
  const at = (what) => `${what} (${where})`;
  // The offline panel greets the player back.
  await k.visible(page, 'idlePanel').waitFor();
  await axe(page, at('offline panel'));
  await k.tap(page, 'idleCollectButton');
  await page.locator(k.sel('idlePanel')).waitFor({ state: 'hidden' });
  await axe(page, at('main screen'));

  await k.tap(page, 'bottomBar/MenuButton');
  for (const tab of ['managersTab', 'upgradesTab', 'rebornTab', 'profileTab', 'settingsTab']) {
    await k.tap(page, `Menu/tabs/${tab}`);
    await axe(page, at(`menu ${tab}`));
  }
  for (const [button, screen] of [
    ['backupsButton', 'backups'],
    ['exportButton', 'export'],
    ['importButton', 'import'],
    ['loadFileButton', 'loadFile'],
    ['sendButton', 'send'],
  ]) {
    await k.tap(page, `save/${button}`);
    const sheet = page.locator(`.svc-overlay[data-screen="${screen}"]`);
    await sheet.waitFor();
    if (screen === 'send') await sheet.locator('svg.qr').waitFor();
    await axe(page, at(`${screen} sheet`));
    await closeSheet(page);
  }
  await k.tap(page, 'resetButton');
  await axe(page, at('reset panel'));
  await k.tap(page, 'resetCancelButton');
  await k.tap(page, 'Menu/tabs/profileTab');
  await k.tap(page, 'statsButton');
  await axe(page, at('statistics'));
  await k.tap(page, 'statsPanel/closeButton');
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/rebornTab');
  await k.tap(page, 'rebornOpenButton');
  await axe(page, at('reborn choice'));
  await k.tap(page, 'freeRebornOpen');
  await axe(page, at('free reborn'));
  await k.tap(page, 'FreeReborn/back');
  await k.tap(page, 'premiumRebornOpen');
  await axe(page, at('premium reborn'));
  await k.tap(page, 'PremiumReborn/back');
  await k.tap(page, 'rebornCancel');

  await k.tap(page, 'bottomBar/MarketButton');
  for (const tab of ['chestsTab', 'shopTab', 'avatarShopTab']) {
    await k.tap(page, `Market Panel/tabs/${tab}`);
    await axe(page, at(`market ${tab}`));
  }
  await k.tap(page, 'Market Panel/tabs/chestsTab');
  await k.tap(page, 'chestButton0');
  await k.visible(page, 'chestClaimButton').waitFor({ timeout: 15000 });
  await axe(page, at('chest'));
  await k.tap(page, 'chestClaimButton');
  await k.tap(page, 'bottomBar/BoostButton');
  await axe(page, at('boost panel'));
  await k.tap(page, 'bottomBar/BoostButton');

  await page.evaluate(() => window.kilowatt.game.click(window.kilowatt.find('suprizeBallon')));
  await k.visible(page, 'suprisePanel').waitFor();
  await axe(page, at('surprise'));
  await k.tap(page, 'supriseCloseButton');
  await page.keyboard.press('Escape');
  await page.locator('#cover').waitFor();
  await axe(page, at('paused cover'));
  await page.locator('#cover').click();
}

test('axe-core finds nothing on the language choice and the tutorial, in each language', async (ctx) => {
  for (const [lang, name] of [
    [0, 'English'],
    [1, 'Turkish'],
    [2, 'German'],
  ]) {
    const page = await ctx.newPage();
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(ctx.url('/'));
    await k.ready(page);
    if (lang === 0) await axe(page, 'language choice');
    await k.tap(page, `lang${lang}`);
    await k.visible(page, 'skipButton').waitFor();
    await axe(page, `tutorial (${name})`);
    await page.evaluate(() => localStorage.clear());
    await page.close();
  }
  assert.deepEqual(ctx.pageErrors, []);
});

for (const [record, where] of [
  [{ language: ['int', 0] }, 'English'],
  [{ language: ['int', 1] }, 'Turkish'],
  [{ language: ['int', 2] }, 'German'],
  [{ language: ['int', 0], highContrast: ['int', 1] }, 'high contrast'],
]) {
  test(`axe-core finds nothing on any screen or sheet of the game (${where})`, async (ctx) => {
    const page = await s.inSavedGame(ctx, { ...RICH, ...record });
    if (where === 'high contrast') assert.ok(await page.evaluate(() => document.documentElement.classList.contains('theme-contrast')));
    await everyScreen(page, where);
    assert.deepEqual(ctx.pageErrors, []);
  }, { timeout: 600000 });
}

// The element that has the focus, by its node path, with whether a ring shows around it.
function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    const kw = e && e.closest && e.closest('.kw');
    const style = e ? getComputedStyle(e) : null;
    return {
      name: kw ? kw.dataset.name : e && e.tagName,
      parent: kw && kw.parentElement ? kw.parentElement.closest('.kw')?.dataset.name : null,
      ring: !!style && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
    };
  });
}

// Tab until the control named `name` has the focus; every control passed shows its ring.
async function tabTo(page, name, parent) {
  for (let i = 0; i < 120; i++) {
    await page.keyboard.press('Tab');
    const f = await focused(page);
    if (f.name && f.name !== 'BODY') assert.ok(f.ring, `a focus ring on ${f.parent}/${f.name}`);
    if (f.name === name && (!parent || f.parent === parent)) return;
  }
  throw new Error(`Tab never reached ${parent ? parent + '/' : ''}${name}`);
}

test('the first minutes play with the keyboard alone: language, skip, buy, run, collect', async (ctx) => {
  await ctx.page.emulateMedia({ reducedMotion: 'reduce' });
  const page = await ctx.open('/');
  await k.ready(page);
  await tabTo(page, 'lang0');
  await page.keyboard.press('Enter');
  await k.visible(page, 'skipButton').waitFor();
  await tabTo(page, 'skipButton');
  await page.keyboard.press('Enter');
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  const before = k.amount(await k.text(page, 'topBar/currentMoneyDisplayer'));
  await tabTo(page, 'unlockButton');
  await page.keyboard.press('Enter');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');
  const paidOut = k.amount(await k.text(page, 'topBar/currentMoneyDisplayer'));
  assert.ok(paidOut < before, 'the farm was paid for');
  await tabTo(page, 'genButton', 'gen0');
  await page.keyboard.press('Enter');
  await k.waitClass(page, 'gen0/genButton', 'is-isActive');
  // The cycle ends and pays by itself: the income is collected into the money.
  await k.waitText(page, 'topBar/currentMoneyDisplayer', (t) => k.amount(t) > paidOut, 30000);
  // The menu and its settings are reached the same way.
  await tabTo(page, 'MenuButton');
  await page.keyboard.press('Enter');
  await k.visible(page, 'Menu').waitFor();
  await tabTo(page, 'settingsTab');
  await page.keyboard.press('Space');
  await k.visible(page, 'settingsPage').waitFor();
  await tabTo(page, 'highContrastToggle');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.documentElement.classList.contains('theme-contrast'));
  await page.evaluate(() => window.kilowatt.game.flush());
  assert.deepEqual((await k.saved(page)).highContrast, ['int', 1]);
  assert.deepEqual(ctx.pageErrors, []);
});

test('a row reads to a screen reader as its name, units, income, timer and price; the controls say their state', async (ctx) => {
  const page = await s.inSavedGame(ctx, { g0: ['int', 12], money: ['string', '5'], language: ['int', 2] });
  const row = page.locator(k.sel('gen0'));
  const label = async (path) => k.text(page, path);
  const expected = [
    await label('gen0/name'),
    await label('gen0/genCount'),
    await label('gen0/unitsLabel'),
    await label('gen0/income/genTickValueText'),
    await label('gen0/income/label'),
    await label('gen0/timer/genTimerText'),
  ];
  assert.equal(expected[2], 'Einheiten');
  const tree = await row.ariaSnapshot();
  const first = tree.split('\n')[0];
  const name = /- group "(.*)"/.exec(first);
  assert.ok(name, first);
  let at = 0;
  for (const part of expected) {
    const found = name[1].indexOf(part, at);
    assert.ok(found >= 0, `"${part}" in order in "${name[1]}"`);
    at = found + part.length;
  }
  assert.match(name[1].slice(at), /KAUFEN/, 'then the price on the buy button');
  // The picture runs the farm; the buy button says it cannot be pressed without the money.
  assert.match(tree, /button "Starten Kartoffelfarm 00:00:00"/);
  assert.match(tree, /button "[^"]*KAUFEN[^"]*" \[disabled\]/);
  // Switches and drop-downs carry their labels and states.
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/settingsTab');
  await k.visible(page, 'settingsPage/contrast/highContrastToggle').waitFor();
  const settings = await page.locator(k.sel('settingsPage')).ariaSnapshot();
  assert.match(settings, /switch "Soundeffekte" \[checked\]|switch "[^"]+" \[checked\]/);
  assert.match(settings, /combobox "Zahlenformat"/);
  assert.match(settings, /switch "Hoher Kontrast"(?! \[checked\])/);
  // A live label tells what happened, politely.
  const live = page.locator(k.sel('announcer'));
  assert.equal(await live.getAttribute('aria-live'), 'polite');

  // Motion starts as the device asks (reduced here) and follows the switch; the text size
  // and the switch are kept across a reload.
  const html = () => page.evaluate(() => ({ motion: document.documentElement.classList.contains('reduce-motion'), size: document.documentElement.dataset.textSize }));
  assert.deepEqual(await html(), { motion: true, size: '100' });
  await k.tap(page, 'motion/reduceMotionToggle');
  await page.locator(`${k.sel('textSizeSelector')} select`).selectOption('2');
  await page.waitForFunction(() => document.documentElement.dataset.textSize === '150');
  assert.equal((await html()).motion, false);
  await s.reload(page);
  assert.deepEqual(await html(), { motion: false, size: '150' });
});
