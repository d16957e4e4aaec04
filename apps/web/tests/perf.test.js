// Speed in the browser, measured and reported, never judged: the time from navigation to the
// first drawn frame, and what a frame of a late game costs in the page. Figures go to the
// test log and to build/e2e/perf.json; the asserts only check that they were measured.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const seed = require('./seed.js');

const LOADS = 7;
const SAMPLES = 41;
const FRAMES_PER_SAMPLE = 100; // the page's clock is coarse: time frames in runs
const PAGE_LOOP_STEP = 0.5; // seconds per frame: the fastest row's cycle ends in every one

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : NaN;
}

// Beside what else the file holds (the browser benchmark's figures).
function record(name, figures, log) {
  log(name, JSON.stringify(figures));
  const out = path.resolve(__dirname, '..', '..', '..', 'build', 'e2e', 'perf.json');
  fs.mkdirSync(path.dirname(out), { recursive: true });
  let report = {};
  try {
    report = JSON.parse(fs.readFileSync(out, 'utf8'));
  } catch {
    // a first run
  }
  report[name] = figures;
  fs.writeFileSync(out, JSON.stringify(report, null, 2) + '\n');
}

// One page load in a context of its own (nothing cached): navigation start to the first
// frame the page drew, as the page marks it, and to the game module being ready.
async function firstFrame(ctx, init) {
  const context = await ctx.browser.newContext({ baseURL: ctx.baseUrl });
  try {
    if (init) await context.addInitScript(init.fn, init.arg);
    const page = await context.newPage();
    await page.goto(ctx.url('/?sw=off'), { waitUntil: 'load' });
    await k.ready(page);
    return await page.evaluate(() => ({
      firstFrame: performance.getEntriesByName('kilowatt-first-frame')[0].startTime,
      moduleReady: window.kilowatt.metrics.moduleReadyMs,
    }));
  } finally {
    await context.close();
  }
}

test('time from navigation to the first drawn frame', async (ctx) => {
  const saveInit = {
    fn: ([key, rec]) => localStorage.setItem(key, JSON.stringify(rec)),
    arg: [k.SAVE, { tutarial: ['int', 1], languageSelected: ['int', 1], ...seed.lateGameRecord() }],
  };
  const figures = {};
  for (const [name, init] of [['freshStore', null], ['lateGameSave', saveInit]]) {
    const loads = [];
    for (let i = 0; i < LOADS; i++) loads.push(await firstFrame(ctx, init));
    figures[name] = {
      loads: LOADS,
      firstFrameMedianMs: median(loads.map((l) => l.firstFrame)),
      firstFrameFirstLoadMs: loads[0].firstFrame,
      moduleReadyMedianMs: median(loads.map((l) => l.moduleReady)),
    };
  }
  record('navigationToFirstFrame', figures, ctx.log);
  for (const f of Object.values(figures)) {
    assert.ok(Number.isFinite(f.firstFrameMedianMs) && f.firstFrameMedianMs > 0);
    assert.ok(Number.isFinite(f.moduleReadyMedianMs));
  }
});

test('a frame of the late game in the page, nine rows in the max quantity', async (ctx) => {
  const page = await seed.inSavedGame(ctx, seed.lateGameRecord(), '?sw=off');
  // The quantity button to its fourth setting.
  for (let i = 0; i < 3; i++) await k.tap(page, 'multiplierButton');
  await seed.until(page, async () => (await seed.sprite(page, 'multiplierButton')) === 'mult/max');

  // Calls into the game per animation frame, while the page runs on its own.
  const calls = await page.evaluate(async () => {
    const game = window.kilowatt.game;
    const counts = { tick: 0, changes: 0 };
    for (const name of Object.keys(counts)) {
      const original = game[name];
      game[name] = function (...args) {
        counts[name]++;
        return original.apply(this, args);
      };
    }
    const start = window.kilowatt.metrics.frames;
    await new Promise((resolve) => setTimeout(resolve, 500));
    const frames = window.kilowatt.metrics.frames - start;
    delete game.tick;
    delete game.changes;
    return { frames, ticksPerFrame: counts.tick / frames, batchesPerFrame: counts.changes / frames };
  });

  // The page's own work for one frame, in runs of frames: the tick, the batch of changes, and
  // reading and drawing the batch. The fastest row's cycle ends in every frame.
  const loop = await page.evaluate(
    ({ samples, perSample, step }) => {
      const { game, view } = window.kilowatt;
      const d = new Date();
      const date = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
      let clock = performance.now() / 1000;
      const tick = [];
      const batch = [];
      const draw = [];
      for (let s = 0; s < samples; s++) {
        let tTick = 0;
        let tBatch = 0;
        let tDraw = 0;
        for (let i = 0; i < perSample; i++) {
          clock += step;
          const t0 = performance.now();
          game.tick(step, clock, ...date);
          const t1 = performance.now();
          const text = game.changes();
          const t2 = performance.now();
          view.apply(JSON.parse(text));
          const t3 = performance.now();
          tTick += t1 - t0;
          tBatch += t2 - t1;
          tDraw += t3 - t2;
        }
        tick.push((tTick / perSample) * 1000);
        batch.push((tBatch / perSample) * 1000);
        draw.push((tDraw / perSample) * 1000);
      }
      const mid = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
      return { tickUs: mid(tick), batchUs: mid(batch), drawUs: mid(draw), fastestTickUs: Math.min(...tick) };
    },
    { samples: SAMPLES, perSample: FRAMES_PER_SAMPLE, step: PAGE_LOOP_STEP },
  );
  const money = await k.text(page, 'currentMoneyDisplayer');

  record(
    'lateGameFrame',
    {
      frames: SAMPLES * FRAMES_PER_SAMPLE,
      stepSeconds: PAGE_LOOP_STEP,
      medianTickUs: loop.tickUs,
      medianBatchUs: loop.batchUs,
      medianDrawUs: loop.drawUs,
      medianPageFrameUs: loop.tickUs + loop.batchUs + loop.drawUs,
      // The run of frames least disturbed by the rest of the machine.
      fastestTickUs: loop.fastestTickUs,
      observedFrames: calls.frames,
      ticksPerFrame: calls.ticksPerFrame,
      batchesPerFrame: calls.batchesPerFrame,
      money,
    },
    ctx.log,
  );
  for (const v of [loop.tickUs, loop.batchUs, loop.drawUs, calls.ticksPerFrame, calls.batchesPerFrame])
    assert.ok(Number.isFinite(v));
  assert.ok(calls.frames > 0);
  assert.deepEqual(ctx.pageErrors, []);
});
