// A returning player's game: a save written into the browser before the page loads, and
// the way back into the game after a reload.
'use strict';

const k = require('./kilowatt-page.js');

// Past the tutorial, in English unless the record says otherwise. Values are typed as the
// page stores them: ['int', n], ['float', x], ['string', text].
async function inSavedGame(ctx, record, query = '') {
  await ctx.context.addInitScript(
    ([key, rec]) => {
      // Once per tab: a reload must find what the game saved, not the seed again.
      try {
        if (sessionStorage.getItem('kw.seeded')) return;
        sessionStorage.setItem('kw.seeded', '1');
        localStorage.setItem(key, JSON.stringify(rec));
      } catch {
        // a frame without storage of its own
      }
    },
    [k.SAVE, { tutarial: ['int', 1], languageSelected: ['int', 1], ...record }],
  );
  await ctx.page.emulateMedia({ reducedMotion: 'reduce' });
  const page = await ctx.open('/' + query);
  await backInGame(page);
  return page;
}

// The game scene drawn and its loading screen gone, after a load or a reload.
async function backInGame(page) {
  await k.ready(page);
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
}

async function reload(page) {
  await page.reload();
  await backInGame(page);
}

// A few frames later: whatever a tap was going to change is on the screen by then.
async function frames(page, n = 3) {
  const now = await page.evaluate(() => window.kilowatt.metrics.frames);
  await page.waitForFunction((m) => window.kilowatt.metrics.frames >= m, now + n);
}

// Waits frame by frame for a condition the page cannot be watched for; `show` tells what
// was seen last if it never comes.
async function until(page, condition, show, tries = 600) {
  for (let i = 0; i < tries; i++) {
    if (await condition()) return;
    await frames(page, 1);
  }
  throw new Error(`never came about; last seen ${JSON.stringify(show ? await show() : undefined)}`);
}

async function sprite(page, path) {
  return page.locator(k.sel(path)).first().getAttribute('data-sprite');
}

async function enabled(page, path) {
  return page.locator(k.sel(path)).first().evaluate((e) => !e.classList.contains('disabled'));
}

// The late game of the native benchmarks (bench/bench_game.h): every row owned by the
// hundred and run by its manager, every upgrade and avatar, a boost running.
function lateGameRecord() {
  const rec = {};
  for (let i = 0; i < 9; i++) {
    rec[`g${i}`] = ['int', 900 - 90 * i];
    rec[`m${i}`] = ['int', 1];
    rec[`mt${i}`] = ['int', 1 + i];
  }
  for (let u = 0; u < 16; u++) rec[`u${u}`] = ['int', 1];
  for (let a = 1; a < 6; a++) rec[`avatar${a}`] = ['int', 1];
  Object.assign(rec, {
    money: ['string', '98765432198765432'],
    level: ['string', '42'],
    recoin: ['int', 2500],
    cumulatedRecoin: ['float', 1234.5],
    teslaCoin: ['int', 77],
    boostDuration: ['float', 3600],
    idleStoredMoney: ['string', '0'],
    isFirstGeneratorBought: ['int', 1],
    playerAvatar: ['int', 3],
    language: ['int', 1],
    sound: ['int', 0],
    music: ['int', 0],
    notification: ['int', 1],
  });
  return rec;
}

module.exports = { lateGameRecord, inSavedGame, backInGame, reload, frames, until, sprite, enabled };
