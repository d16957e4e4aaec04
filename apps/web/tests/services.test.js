// The outside world as the page plays it: the two sponsored-video providers and the game
// services with their two screens.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');


async function boostFill(page) {
  return page
    .locator(k.sel('boostDurationDisplayer'))
    .evaluate((e) => Number(getComputedStyle(e).getPropertyValue('--fill') || 1));
}

async function watchBoostVideo(page) {
  await k.tap(page, 'Boost Panel/boostButton');
  const video = page.locator('.ad-overlay');
  await video.waitFor({ state: 'visible' });
  assert.equal(await video.locator('.ad-tag').textContent(), 'Sponsored video');
  return video;
}

test('a boost video: the first provider pays only when watched to the end, the second either way', async (ctx) => {
  const page = await k.inGame(ctx, '?adSeconds=1');
  // The first provider's one video of the run is ready about a second after start-up.
  await page.waitForFunction(() => window.kilowatt.ads.call('ads.first.loaded', []) === true);
  await k.tap(page, 'bottomBar/BoostButton');
  assert.equal(await boostFill(page), 0);

  let video = await watchBoostVideo(page);
  assert.equal(await video.getAttribute('data-provider'), 'first');
  await video.locator('.ad-close').click();
  await video.waitFor({ state: 'detached' });
  await page.waitForTimeout(200);
  assert.equal(await boostFill(page), 0, 'a video cut short pays nothing');
  let lines = await k.logLines(page);
  assert.ok(lines.includes('HandleRewardBasedVideoOpened event received'));
  assert.ok(lines.includes('HandleRewardBasedVideoClosed event received'));
  assert.ok(!lines.some((l) => l.startsWith('HandleRewardBasedVideoRewarded')));

  // No second load: the next video comes from the second provider, watched to its end.
  video = await watchBoostVideo(page);
  assert.equal(await video.getAttribute('data-provider'), 'second');
  await video.waitFor({ state: 'detached', timeout: 10000 });
  await page.waitForFunction(() => {
    const e = document.querySelector('[data-name="boostDurationDisplayer"]');
    return Math.abs(Number(getComputedStyle(e).getPropertyValue('--fill')) - 0.25) < 1e-3;
  });
  assert.equal(await page.evaluate(() => window.kilowatt.game.flush()), true);
  const record = await k.saved(page);
  // Two hours granted; the boost runs down from then, and an autosave may catch it a moment later.
  assert.equal(record.boostDuration[0], 'float');
  assert.ok(record.boostDuration[1] > 7190 && record.boostDuration[1] <= 7200, `boost saved as ${record.boostDuration[1]}`);
});

test('the first provider\'s watched video pays through its rewarded event', async (ctx) => {
  const page = await k.inGame(ctx, '?adSeconds=1');
  await page.waitForFunction(() => window.kilowatt.ads.call('ads.first.loaded', []) === true);
  await k.tap(page, 'bottomBar/BoostButton');
  const video = await watchBoostVideo(page);
  assert.equal(await video.getAttribute('data-provider'), 'first');
  await video.waitFor({ state: 'detached', timeout: 10000 });
  await page.waitForFunction(() => {
    const e = document.querySelector('[data-name="boostDurationDisplayer"]');
    return Number(getComputedStyle(e).getPropertyValue('--fill')) > 0.2;
  });
  const lines = await k.logLines(page);
  assert.ok(lines.includes('HandleRewardBasedVideoRewarded event received for 1 coins'), lines.join('\n'));
});

test('with no video anywhere the boost button shows nothing', async (ctx) => {
  const page = await k.inGame(ctx, '?ads=off');
  await page.waitForTimeout(1300);
  assert.ok((await k.logLines(page)).includes('HandleRewardBasedVideoFailedToLoad event received with message: No fill'));
  await k.tap(page, 'bottomBar/BoostButton');
  await k.tap(page, 'Boost Panel/boostButton');
  await page.waitForTimeout(300);
  assert.equal(await page.locator('.ad-overlay').count(), 0);
});

test('signed in: the first farm posts the level and advances its achievement', async (ctx) => {
  const page = await k.inGame(ctx);
  await page.waitForFunction(() => window.kilowatt.services.signedIn);
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');

  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/profileTab');
  await k.tap(page, 'leaderboardButton');
  const board = page.locator('.svc-overlay[data-screen="leaderboard"]');
  await board.waitFor();
  assert.equal(await board.locator('.board li').count(), 1);
  assert.equal(await board.locator('.board .score').first().textContent(), 'Level 1');
  await board.locator('.svc-close').click();

  await k.tap(page, 'achievementsButton');
  const list = page.locator('.svc-overlay[data-screen="achievements"]');
  await list.waitFor();
  assert.equal(await list.locator('[data-achievement="0"] .count').textContent(), '1 / 1000');
  assert.equal(await list.locator('[data-achievement="1"] .count').textContent(), '0 / 1000');

  // The records outlive the page: they are part of the save (written with its next save).
  await page.evaluate(() => window.kilowatt.game.flush());
  const stored = JSON.parse((await k.saved(page)).services[1]);
  assert.equal(stored.board[0].score, '1');
});

test('a failed sign-in is logged and the screens say so', async (ctx) => {
  const page = await k.inGame(ctx, '?signin=fail');
  await page.waitForFunction(() => window.kilowatt.log().some((l) => l[1] === 'AuthenticateUser Status: False'));
  const lines = await k.logLines(page);
  const at = lines.indexOf('Google Play Login Failed');
  assert.ok(at >= 0 && lines[at + 1] === 'AuthenticateUser Status: False', lines.join('\n'));
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  // A score posted while signed out fails.
  await page.waitForFunction(() => window.kilowatt.log().some((l) => l[1] === 'Failed!'));

  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/profileTab');
  await k.tap(page, 'leaderboardButton');
  const board = page.locator('.svc-overlay[data-screen="leaderboard"]');
  await board.waitFor();
  assert.match(await board.locator('.note').textContent(), /not signed in/);
  assert.equal(await board.locator('.board li').count(), 0);
});

test('the local records: best distinct levels first, achievements complete once at 1000 steps', async () => {
  const { createBook, STEPS } = require('../services.js');
  const book = createBook(null);
  for (const level of ['3', '12', '3', '7', '100000000000000000001']) assert.equal(book.postScore(level, 'd' + level), true);
  assert.equal(book.postScore('not a number', 'd'), false);
  assert.deepEqual(book.state.board.map((e) => e.score), ['100000000000000000001', '12', '7', '3']);
  assert.equal(book.state.board[3].date, 'd3', 'a level keeps the date it was first reached');
  for (let i = 4; i < 20; i++) book.postScore(String(1000 + i), 'x');
  assert.equal(book.state.board.length, 10);

  assert.equal(book.increment('a', 999, 'first'), false);
  assert.equal(book.increment('a', 5, 'done'), true);
  assert.equal(book.increment('a', 5, 'again'), false);
  assert.deepEqual(book.state.ach.a, { steps: STEPS, done: 'done' });
  assert.equal(book.increment('b', -50, 'x'), false);
  assert.equal(book.state.ach.b.steps, 0);
  assert.equal(book.progress('c', 100, 'full'), true);
  assert.equal(book.state.ach.c.done, 'full');

  // Records read back from storage are checked, not trusted.
  const again = createBook({ board: [{ score: '5', date: 'x' }, { score: 'bad', date: 'y' }, null], ach: { a: { steps: 5000 }, b: 'no' } });
  assert.deepEqual(again.state.board, [{ score: '5', date: 'x' }]);
  assert.deepEqual(again.state.ach, { a: { steps: STEPS, done: null } });
});

test('the rate button opens the store page of the game', async (ctx) => {
  await ctx.context.addInitScript(() => {
    window.__opened = [];
    window.open = (url, target, features) => {
      window.__opened.push([url, target, features]);
      return null;
    };
  });
  const page = await k.inGame(ctx);
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/settingsTab');
  await k.tap(page, 'rateButton');
  await page.waitForFunction(() => window.__opened.length > 0);
  const [[url, target, features]] = await page.evaluate(() => window.__opened);
  // A web page, as a browser cannot open the store app's own address.
  assert.match(url, /^https:\/\/[^/]+\/\S*details\?id=[\w.]+$/);
  assert.equal(target, '_blank');
  assert.equal(features, 'noopener');
});
