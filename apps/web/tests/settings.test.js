// The settings page as a player uses it: the language of every screen and the three
// switches, each kept across a reload.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

// A label of each kind of screen: the menu, the bottom bar, the market, a generator row.
const LANGUAGES = [
  {
    name: 'Deutsch',
    index: 2,
    labels: {
      'Menu/title': 'MENÜ',
      'Menu/settingsTab/label': 'EINSTELLUNGEN',
      'settingsPage/language/label': 'Sprache',
      'bottomBar/MarketButton/label': 'MARKT',
      'Market Panel/title': 'MARKT',
      'Market Panel/chestsTab/label': 'TRUHEN',
      'gen0/closedGenPanel/name': 'Kartoffelfarm',
    },
  },
  {
    name: 'Türkçe',
    index: 1,
    labels: {
      'Menu/title': 'MENÜ',
      'Menu/settingsTab/label': 'AYARLAR',
      'settingsPage/language/label': 'Dil',
      'bottomBar/MarketButton/label': 'MAĞAZA',
      'Market Panel/title': 'MAĞAZA',
      'Market Panel/chestsTab/label': 'SANDIKLAR',
      'gen0/closedGenPanel/name': 'Patates Çiftliği',
    },
  },
  {
    name: 'English',
    index: 0,
    labels: {
      'Menu/title': 'MENU',
      'Menu/settingsTab/label': 'SETTINGS',
      'settingsPage/language/label': 'Language',
      'bottomBar/MarketButton/label': 'MARKET',
      'Market Panel/title': 'MARKET',
      'Market Panel/chestsTab/label': 'CHESTS',
      'gen0/closedGenPanel/name': 'Potato Farm',
    },
  },
];

async function openSettings(page) {
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/settingsTab');
  await k.visible(page, 'settingsPage').waitFor();
}

// Reads the labels the way a player meets them: the menu is open, then the market.
async function shownLabels(page, expected) {
  const seen = {};
  for (const path of Object.keys(expected)) {
    if (path.startsWith('Market Panel/') && !(await page.locator(k.sel('Market Panel')).isVisible())) {
      await k.tap(page, 'bottomBar/MarketButton');
      await k.visible(page, 'Market Panel').waitFor();
    }
    seen[path] = await k.text(page, path);
  }
  return seen;
}

test('a language chosen in the settings relabels every screen and survives a reload', async (ctx) => {
  const page = await k.inGame(ctx);
  const dropdown = page.locator(`${k.sel('languageSelector')} select`);
  for (const lang of LANGUAGES) {
    await openSettings(page);
    await dropdown.selectOption({ label: lang.name });
    const first = Object.entries(lang.labels)[1];
    await k.waitText(page, first[0], (t) => t === first[1]);
    assert.deepEqual(await shownLabels(page, lang.labels), lang.labels, `in ${lang.name}`);

    await s.reload(page);
    assert.deepEqual((await k.saved(page)).language, ['int', lang.index]);
    await openSettings(page);
    assert.equal(await dropdown.inputValue(), String(lang.index), `the selector shows ${lang.name} again`);
    assert.deepEqual(await shownLabels(page, lang.labels), lang.labels, `${lang.name} after a reload`);
    await k.tap(page, 'Market Panel/closeButton');
    await page.locator(k.sel('Market Panel')).waitFor({ state: 'hidden' });
  }
  assert.deepEqual(ctx.pageErrors, []);
});

const SWITCHES = [
  { path: 'sound/soundToggle', key: 'sound' },
  { path: 'music/musicToggle', key: 'music' },
  { path: 'notifications/notificationToggle', key: 'notification' },
];

test('the sound, music and notification switches keep their positions across a reload', async (ctx) => {
  const page = await k.inGame(ctx);
  const isOn = (path) => page.locator(k.sel(path)).getAttribute('aria-checked');
  for (const on of [false, true]) {
    await openSettings(page);
    for (const sw of SWITCHES) {
      await k.tap(page, sw.path);
      await page.waitForFunction(([sel, v]) => document.querySelector(sel).getAttribute('aria-checked') === v, [k.sel(sw.path), String(on)]);
    }
    await s.reload(page);
    const record = await k.saved(page);
    await openSettings(page);
    for (const sw of SWITCHES) {
      assert.equal(await isOn(sw.path), String(on), `${sw.key} after a reload`);
      assert.deepEqual(record[sw.key], ['int', on ? 1 : 0], `${sw.key} in the save`);
    }
    await k.tap(page, 'Menu/closeButton');
    await page.locator(k.sel('Menu')).waitFor({ state: 'hidden' });
  }
});
