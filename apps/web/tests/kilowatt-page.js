// Helpers for playing the page in the browser tests: wait for the game, find nodes by
// their names, tap them, read their labels and the saved record.
'use strict';

const SAVE = 'kilowatt.save';

// A selector for a name path such as "gen0/buyButton" (each step a descendant).
function sel(path) {
  return path
    .split('/')
    .map((n) => `[data-name="${n}"]`)
    .join(' ');
}

async function ready(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 20000 });
}

async function openGame(ctx, query = '') {
  const page = await ctx.open('/' + query);
  await ready(page);
  return page;
}

// A player past the tutorial (skipped in English), in the game with its loading screen
// gone. Animations are cut short so that taps land on still targets.
async function inGame(ctx, query = '') {
  await ctx.page.emulateMedia({ reducedMotion: 'reduce' });
  const page = await openGame(ctx, query);
  await tap(page, 'lang0');
  await tap(page, 'skipButton');
  await waitScene(page, 1);
  await page.locator(sel('loadingScreen')).waitFor({ state: 'hidden' });
  return page;
}

async function sceneIndex(page) {
  return page.evaluate(() => window.kilowatt.game.sceneIndex());
}

async function waitScene(page, index, timeout = 15000) {
  await page.waitForFunction((i) => window.kilowatt && window.kilowatt.game.sceneIndex() === i, index, { timeout });
}

// The element of a node that the player can see.
function visible(page, path) {
  return page.locator(sel(path)).locator('visible=true').first();
}

async function tap(page, path) {
  await visible(page, path).click();
}

async function text(page, path) {
  return page.locator(sel(path)).first().evaluate((e) => {
    const t = e.querySelector(':scope > .t') || e.querySelector('.t');
    return t ? t.textContent : '';
  });
}

async function waitText(page, path, predicate, timeout = 15000) {
  const started = Date.now();
  let last;
  while (Date.now() - started < timeout) {
    last = await text(page, path).catch(() => undefined);
    if (last !== undefined && predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`${path} never matched; its text was ${JSON.stringify(last)}`);
}

// Input reaches the screen with the next frame: wait for it there.
async function waitClass(page, path, cls, timeout = 5000) {
  await page.waitForFunction(
    ([selector, c]) => {
      const e = document.querySelector(selector);
      return e && e.classList.contains(c);
    },
    [sel(path), cls],
    { timeout },
  );
}

async function saved(page) {
  const raw = await page.evaluate((k) => localStorage.getItem(k), SAVE);
  return raw ? JSON.parse(raw) : null;
}

async function logLines(page) {
  return page.evaluate(() => window.kilowatt.log().map((l) => l[1]));
}

// Money labels are shortened ("1.5K"); this reads them back as a number.
function amount(label) {
  const m = /(-?[\d.,]+)\s*([A-Za-z]*)/.exec(String(label).replace(/\$/g, ''));
  if (!m) return NaN;
  const scale = { '': 1, K: 1e3, M: 1e6, B: 1e9, T: 1e12, QA: 1e15, QI: 1e18 }[m[2].toUpperCase()] || 1;
  return Number(m[1].replace(/,/g, '')) * scale;
}

// Opens one of the save's sheets from the settings page.
async function saveSheet(page, button, screen) {
  await tap(page, 'bottomBar/MenuButton');
  await tap(page, 'Menu/tabs/settingsTab');
  await tap(page, `save/${button}`);
  const sheet = page.locator(`.svc-overlay[data-screen="${screen}"]`);
  await sheet.waitFor();
  return sheet;
}

module.exports = { SAVE, sel, saveSheet, ready, openGame, inGame, sceneIndex, waitScene, visible, tap, text, waitText, waitClass, saved, logLines, amount };
