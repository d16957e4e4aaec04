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

const READ_FRAMES = 100;
const READ_WARM_FRAMES = 200;
const READ_ROUNDS = 21;
const READ_RUN_MS = 40; // per timing: the page's clock is coarse

// Reading a batch as the page did and as it does, on real batches of the late game: frames
// taken in turn as JSON text and as words (copied out, after the frames that fill the table
// of texts as a page's first seconds do), then read again and again. The JSON
// side is JSON.parse and the walk the page made over it (a switch on each change's kind and
// its fields handed on); the words side is the page's reader. Both hand the same values to a
// sink that only counts them, so what is timed is the reading alone.
function readingSideBySide({ frames, warm, rounds, runMs, step }) {
  const { game, view, batch } = window.kilowatt;
  const d = new Date();
  const date = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
  let clock = performance.now() / 1000;
  let seen = 0;
  const count = () => {
    seen++;
  };
  const sink = {};
  for (const name of ['created', 'destroyed', 'shown', 'text', 'textColor', 'sprite', 'fill', 'imageColor', 'interactable', 'toggle', 'dropdown', 'options', 'accessName', 'animBool', 'animTrigger', 'soundPlay', 'soundVolume', 'position', 'fillRun'])
    sink[name] = count;
  function walk(batchOfJson) {
    for (const c of batchOfJson.changes) {
      const v = c.v;
      switch (c.k) {
        case 'created': sink.created(c.parent, c.before, c.tree); break;
        case 'destroyed': sink.destroyed(c.n); break;
        case 'shown': sink.shown(c.n, v !== 0); break;
        case 'text': sink.text(c.n, c.t); break;
        case 'textColor': sink.textColor(c.n, v[0], v[1], v[2], v[3]); break;
        case 'sprite': sink.sprite(c.n, c.t); break;
        case 'fill': sink.fill(c.n, v); break;
        case 'imageColor': sink.imageColor(c.n, v[0], v[1], v[2], v[3]); break;
        case 'interactable': sink.interactable(c.n, v !== 0); break;
        case 'toggle': sink.toggle(c.n, v !== 0); break;
        case 'dropdown': sink.dropdown(c.n, v); break;
        case 'accessName': sink.accessName(c.n, c.t); break;
        case 'options': sink.options(c.n, c.o); break;
        case 'animBool': sink.animBool(c.n, c.t, v !== 0); break;
        case 'animTrigger': sink.animTrigger(c.n, c.t); break;
        case 'soundPlay': sink.soundPlay(c.n, v); break;
        case 'soundVolume': sink.soundVolume(c.n, v); break;
        case 'position': sink.position(c.n, v[0], v[1], v[2]); break;
        case 'fillRun': sink.fillRun(c.n, v[0], v[1], v[2]); break;
        default: break;
      }
    }
  }

  // The game's table of texts starts again with the tree, so the copies define what they use.
  // The first frames fill it as a page's first seconds do; the timed ones are those after.
  game.tree();
  const texts = [];
  const copies = [];
  for (let i = 0; i < warm + 2 * frames; i++) {
    clock += step;
    game.tick(step, clock, ...date);
    if (i >= warm && i % 2) texts.push(game.changes());
    else copies.push(batch.bytes(game.frame()));
  }
  // The page draws again from the whole tree, its reader from an empty table.
  view.apply(JSON.parse(game.tree()));
  batch.reset();

  const memory = { HEAPU8: null, HEAP32: null, HEAPF32: null };
  const views = copies.map((u8) => ({ HEAPU8: u8, HEAP32: new Int32Array(u8.buffer), HEAPF32: new Float32Array(u8.buffer) }));
  const reader = KW.batch.createReader(memory);
  const readAll = (list) => {
    for (const v of list) {
      memory.HEAPU8 = v.HEAPU8;
      memory.HEAP32 = v.HEAP32;
      memory.HEAPF32 = v.HEAPF32;
      reader.read(0, sink);
    }
  };
  readAll(views.slice(0, warm));
  const timed = views.slice(warm);
  const readWords = () => readAll(timed);
  const readJson = () => {
    for (const t of texts) walk(JSON.parse(t));
  };
  seen = 0;
  readJson();
  const changesPerFrame = seen / frames;
  seen = 0;
  readWords();
  const wordsChangesPerFrame = seen / frames;

  // Each timing runs for a while, so both sides share alike in what the rest of the machine
  // takes from them.
  const json = [];
  const words = [];
  for (let r = 0; r < rounds; r++) {
    for (const [run, out] of r % 2 ? [[readJson, json], [readWords, words]] : [[readWords, words], [readJson, json]]) {
      const t0 = performance.now();
      let runs = 0;
      let t = t0;
      while (t - t0 < runMs) {
        run();
        runs++;
        t = performance.now();
      }
      out.push(((t - t0) / (frames * runs)) * 1000);
    }
  }
  const mid = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const bytes = (list) => list.reduce((sum, x) => sum + x.length, 0) / list.length;
  return {
    frames,
    rounds,
    runMs,
    changesPerFrame,
    wordsChangesPerFrame,
    jsonBytesPerFrame: bytes(texts),
    wordsBytesPerFrame: bytes(copies.slice(warm)),
    jsonParseAndWalkUs: mid(json),
    wordsReadUs: mid(words),
    jsonOverWords: mid(json) / mid(words),
    // The runs least disturbed by the rest of the machine.
    fastestJsonUs: Math.min(...json),
    fastestWordsUs: Math.min(...words),
    fastestJsonOverWords: Math.min(...json) / Math.min(...words),
  };
}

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
    const counts = { tick: 0, frame: 0 };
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
    delete game.frame;
    return { frames, ticksPerFrame: counts.tick / frames, batchesPerFrame: counts.frame / frames };
  });

  // The page's own work for one frame, in runs of frames: the tick, the batch of changes, and
  // reading and drawing the batch. The fastest row's cycle ends in every frame.
  const loop = await page.evaluate(
    ({ samples, perSample, step }) => {
      const { game, view, batch: reader } = window.kilowatt;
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
          const changed = game.tick(step, clock, ...date);
          const t1 = performance.now();
          const at = changed ? game.frame() : 0;
          const t2 = performance.now();
          if (changed) view.applyFrame(reader, at);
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
  const reading = await page.evaluate(readingSideBySide, { frames: READ_FRAMES, warm: READ_WARM_FRAMES, rounds: READ_ROUNDS, runMs: READ_RUN_MS, step: PAGE_LOOP_STEP });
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
  record('batchReading', reading, ctx.log);
  for (const v of [loop.tickUs, loop.batchUs, loop.drawUs, calls.ticksPerFrame, calls.batchesPerFrame])
    assert.ok(Number.isFinite(v));
  assert.ok(reading.changesPerFrame > 0 && reading.wordsChangesPerFrame > 0);
  assert.ok(Number.isFinite(reading.jsonOverWords));
  assert.ok(calls.frames > 0);
  assert.deepEqual(ctx.pageErrors, []);
});
