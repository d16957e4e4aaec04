// The page itself: it loads and draws without errors, fits a phone and a desktop window,
// and is installable.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');

const SIZES = [
  { name: 'phone', width: 390, height: 844 },
  { name: 'desktop', width: 1280, height: 800 },
];

for (const size of SIZES) {
  test(`the game fits a ${size.name} window`, async (ctx) => {
    await ctx.page.setViewportSize({ width: size.width, height: size.height });
    const page = await k.inGame(ctx);

    const box = async (path) => page.locator(k.sel(path)).first().boundingBox();
    const view = { width: size.width, height: size.height };
    for (const path of ['topBar', 'bottomBar', 'gen0', 'gen0/closedGenPanel/unlockButton', 'multiplierButton']) {
      const b = await box(path);
      assert.ok(b, `${path} is drawn`);
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= view.width && b.y + b.height <= view.height, `${path} is inside the window: ${JSON.stringify(b)}`);
    }
    // Touch targets are large enough to hit with a thumb.
    for (const path of ['gen0/closedGenPanel/unlockButton', 'bottomBar/MenuButton', 'multiplierButton']) {
      const b = await box(path);
      assert.ok(b.height >= 44 && b.width >= 44, `${path} is ${b.width}×${b.height}`);
    }
    // The list scrolls on its own (on a phone all nine rows do not fit; on a desktop, in
    // columns, they may); the bars stay put.
    const list = page.locator(k.sel('genList'));
    if (size.name === 'phone') assert.ok(await list.evaluate((e) => e.scrollHeight > e.clientHeight));
    assert.equal(await list.evaluate((e) => getComputedStyle(e).overflowY), 'auto');
    const barBefore = await box('bottomBar');
    await list.evaluate((e) => e.scrollTo(0, e.scrollHeight));
    assert.deepEqual(await box('bottomBar'), barBefore);
    assert.ok(await k.visible(page, 'gen8').isVisible());
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true, 'no sideways scrolling');

    // Every picture the scene names has a drawing of its own.
    const missing = ctx.consoleMessages.filter((m) => /no picture for sprite/.test(m));
    assert.deepEqual(missing, []);
    assert.deepEqual(ctx.pageErrors, []);
  });
}

test('the first frame is drawn and measured; the page is installable', async (ctx) => {
  const page = await k.openGame(ctx);
  const metrics = await page.evaluate(() => window.kilowatt.metrics);
  assert.ok(metrics.navigationToFirstFrameMs > 0 && metrics.moduleReadyMs <= metrics.navigationToFirstFrameMs);
  ctx.log(`navigation to first frame: ${metrics.navigationToFirstFrameMs} ms (module ready at ${metrics.moduleReadyMs} ms)`);
  await page.locator('#splash').waitFor({ state: 'detached' });

  const manifest = await ctx.context.request.get(ctx.url('/manifest.webmanifest'));
  assert.equal(manifest.status(), 200);
  const m = await manifest.json();
  assert.equal(m.display, 'standalone');
  assert.ok(m.icons.length > 0);
  const icon = await ctx.context.request.get(ctx.url('/' + m.icons[0].src));
  assert.equal(icon.status(), 200);
  // The offline cache takes over the page once its worker runs.
  await page.evaluate(() => navigator.serviceWorker.ready);
  assert.equal(await page.evaluate(async () => (await caches.keys()).length > 0), true);
});

test('the music starts with the first tap, follows its setting and never stops', async (ctx) => {
  const page = await k.inGame(ctx);
  const audio = () => page.evaluate(() => window.KW.audio.state);
  assert.deepEqual(await audio(), { unlocked: true, running: true, music: true, musicVolume: 0.5 });
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/settingsTab');
  await k.tap(page, 'musicToggle');
  await page.waitForFunction(() => window.KW.audio.state.musicVolume === 0);
  assert.equal((await audio()).music, true, 'turned down, not stopped');
  await k.tap(page, 'musicToggle');
  await page.waitForFunction(() => window.KW.audio.state.musicVolume === 0.5);
});

test('once loaded, the game plays offline', async (ctx) => {
  let page = await k.openGame(ctx);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await ctx.context.setOffline(true);
  try {
    await page.reload();
    await k.ready(page);
    assert.equal(await k.sceneIndex(page), 0);
    assert.ok(await k.visible(page, 'lang0').isVisible());
  } finally {
    await ctx.context.setOffline(false);
  }
});
