// A first run: the tutorial, played through or skipped, then the game; later runs go
// straight to the game.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');

async function firstRun(ctx) {
  await ctx.page.emulateMedia({ reducedMotion: 'reduce' });
  const page = await k.openGame(ctx);
  assert.equal(await k.sceneIndex(page), 0, 'a first run starts in the tutorial');
  await k.visible(page, 'languageSelector/lang0').waitFor();
  return page;
}

async function shown(page, path) {
  await k.visible(page, path).waitFor({ timeout: 10000 });
}

test('the tutorial played through leads into the game', async (ctx) => {
  const page = await firstRun(ctx);
  await k.tap(page, 'lang0');
  await shown(page, 'skipButton');
  assert.equal(await k.text(page, 'stage1t'), 'Click Green Button To Buy Your First Potato Farm');

  await k.tap(page, 'tutorialGen/unlockButton');
  await shown(page, 'stage2');
  assert.equal(await k.text(page, 'tutorialGen/genCount'), '1');
  assert.equal(await k.text(page, 'topBar/currentMoneyDisplayer'), '20');

  await k.tap(page, 'tutorialGen/genAnim');
  await shown(page, 'stage3');
  assert.equal(await k.text(page, 'topBar/currentMoneyDisplayer'), '30');

  await k.tap(page, 'tutorialGen/buyButton');
  await k.tap(page, 'tutorialGen/genAnim');
  await shown(page, 'stage4');

  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'menuPanel/managersButton');
  await shown(page, 'stage5');
  await k.tap(page, 'managerPanel/managerButton');
  await k.waitText(page, 'managerButton/price', (t) => t === 'SOLD');

  await k.tap(page, 'bottomBar/MenuButton');
  await shown(page, 'stage6');
  await k.tap(page, 'bottomBar/MenuButton');
  await shown(page, 'stage7');
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'menuPanel/rebornButton');
  await shown(page, 'stage8');
  await k.tap(page, 'rebornConfirm');
  await shown(page, 'stage9');
  assert.equal(await k.text(page, 'RecoinDisplayer'), '324 Rc');

  await k.tap(page, 'startButton');
  await k.waitScene(page, 1);
  await shown(page, 'gen0/closedGenPanel');
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  assert.deepEqual(ctx.pageErrors, []);

  const record = await k.saved(page);
  assert.deepEqual(record.tutarial, ['int', 1]);
  assert.deepEqual(record.language, ['int', 0]);
});

test('skipping the tutorial keeps the language, and later runs skip it', async (ctx) => {
  const page = await firstRun(ctx);
  await k.tap(page, 'lang2');
  await k.waitText(page, 'skipTutarialText', (t) => t === 'TRAINING ÜBERSPRINGEN');
  await k.tap(page, 'skipButton');
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  // The game scene speaks German too.
  assert.equal(await k.text(page, 'gen0/closedGenPanel/name'), 'Kartoffelfarm');

  await page.reload();
  await k.ready(page);
  await k.waitScene(page, 1);
  assert.equal(await k.visible(page, 'lang0').count(), 0, 'no language choice again');
  assert.deepEqual(ctx.pageErrors, []);
});
