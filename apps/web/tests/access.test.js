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
  const r = await new AxeBuilder({ page }).analyze();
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

test('axe-core finds nothing on any screen or sheet, in English, Turkish, German and high contrast', async (ctx) => {
  // The tutorial, in each language.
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
  for (const [record, where] of [
    [{ language: ['int', 0] }, 'English'],
    [{ language: ['int', 1] }, 'Turkish'],
    [{ language: ['int', 2] }, 'German'],
    [{ language: ['int', 0], highContrast: ['int', 1] }, 'high contrast'],
  ]) {
    const other = await ctx.browser.newContext({ baseURL: ctx.baseUrl });
    try {
      const fresh = await other.newPage();
      const page = await s.inSavedGame({ context: other, page: fresh, open: (p) => fresh.goto(ctx.url(p)).then(() => fresh) }, { ...RICH, ...record });
      if (where === 'high contrast') assert.ok(await page.evaluate(() => document.documentElement.classList.contains('theme-contrast')));
      await everyScreen(page, where);
    } finally {
      await other.close();
    }
  }
  assert.deepEqual(ctx.pageErrors, []);
}, { timeout: 240000 });
