// Bars that run by themselves and a page that sleeps: a running cycle's bar is one animation
// the game tells once, drawn where the game's own progress is at any frame; the page ticks
// only when a change is due or input comes, answers input in the frame it comes in, and its
// bars look as the clipped bars did.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { PNG } = require('pngjs');
const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const seed = require('./seed.js');

// Three managed rows running, the fourth bought but idle.
function runningRecord() {
  const rec = { money: ['string', '5000'], isFirstGeneratorBought: ['int', 1], sound: ['int', 0], music: ['int', 0] };
  for (const [i, units] of [
    [0, 30],
    [1, 12],
    [2, 6],
    [3, 1],
  ]) {
    rec[`g${i}`] = ['int', units];
    if (i < 3) rec[`m${i}`] = ['int', 1];
  }
  return rec;
}

const barId = (page, row) => page.evaluate((r) => window.kilowatt.find(`gen${r}/timer/genProgressBar`), row);

// At `count` animation frames spread over a few seconds: the fill each bar shows in that
// frame, then the game ticked to that very frame and its own fill of the bar.
function sample(page, ids, count) {
  return page.evaluate(
    async ({ ids, count }) => {
      const { view, game } = window.kilowatt;
      const out = [];
      for (let i = 0; i < count; i++) {
        await new Promise((r) => setTimeout(r, 40 + ((i * 37) % 90)));
        const ts = await new Promise((r) => requestAnimationFrame(r));
        const shown = ids.map((id) => view.shownFill(view.element(id)));
        window.kilowatt.tickAt(ts);
        out.push({ ts, shown, game: ids.map((id) => game.fill(id)) });
      }
      return out;
    },
    { ids, count },
  );
}

// Every sample of every bar within a frame's worth of the game's own fill; how many compared.
function agreeing(samples, ids) {
  let compared = 0;
  for (let b = 0; b < ids.length; b++) {
    // The game's pace of the bar from its own fills: a frame's worth of it is the allowance.
    let rate = 0;
    for (let i = 1; i < samples.length && !rate; i++) {
      const d = samples[i].game[b] - samples[i - 1].game[b];
      if (d > 0) rate = d / ((samples[i].ts - samples[i - 1].ts) / 1000);
    }
    assert.ok(rate > 0, `bar ${b} moves`);
    const allowed = rate / 60 + 0.002;
    for (const s of samples) {
      // A cycle that ended in this very frame: the bar was full, the game starts again.
      const wrapped = s.game[b] < s.shown[b] - 0.5;
      const off = wrapped ? 1 - s.shown[b] + s.game[b] : Math.abs(s.shown[b] - s.game[b]);
      assert.ok(off <= allowed, `bar ${b} at ${s.ts.toFixed(1)} ms shows ${s.shown[b]}, the game ${s.game[b]} (allowed ${allowed})`);
      compared++;
    }
  }
  return compared;
}

// Animations of a bar's run now.
const runAnimations = (page, ids) =>
  page.evaluate((list) => list.map((id) => document.getElementById(String(id)).querySelector(':scope > .run').getAnimations({ subtree: true }).length), ids);

test('running bars are drawn where the game has them at any frame, and the page sleeps between due changes', async (ctx) => {
  const page = await seed.inSavedGame(ctx, runningRecord());
  const ids = [];
  for (let r = 0; r < 3; r++) ids.push(await barId(page, r));
  assert.ok(ids.every((id) => id > 0));
  await page.waitForFunction((list) => list.every((id) => document.getElementById(String(id)).querySelector(':scope > .run')), ids);

  assert.ok(agreeing(await sample(page, ids, 40), ids) >= 100);

  // Left alone: ticks only at due changes, and no fill written into the style each frame.
  const quiet = await page.evaluate(async () => {
    const host = document.getElementById('game');
    let styleWrites = 0;
    const watch = new MutationObserver((list) => {
      for (const m of list) if (m.target.closest && m.target.closest('[data-name="genProgressBar"]')) styleWrites++;
    });
    watch.observe(host, { subtree: true, attributes: true, attributeFilter: ['style', 'class'] });
    let rafs = 0;
    const count = () => {
      rafs++;
      if (performance.now() < end) requestAnimationFrame(count);
    };
    const end = performance.now() + 3000;
    const ticks = window.kilowatt.metrics.frames;
    requestAnimationFrame(count);
    await new Promise((r) => setTimeout(r, 3000));
    watch.disconnect();
    return { ticks: window.kilowatt.metrics.frames - ticks, rafs, styleWrites };
  });
  ctx.log('left alone for 3 s', JSON.stringify(quiet));
  assert.ok(quiet.ticks < quiet.rafs / 2, `${quiet.ticks} ticks in ${quiet.rafs} animation frames`);
  // Each cycle's start writes its bar's two transforms; the fastest row runs a few a second.
  assert.ok(quiet.styleWrites < quiet.rafs / 2, `${quiet.styleWrites} style writes on the bars`);

  // Paused, the bars stand still with the game; resumed, they run on.
  await page.evaluate(() => window.kilowatt.pause(true));
  const still = await page.evaluate(async (id) => {
    const { view } = window.kilowatt;
    const e = view.element(id);
    const a = view.shownFill(e);
    await new Promise((r) => setTimeout(r, 400));
    return [a, view.shownFill(e)];
  }, ids[2]);
  assert.equal(still[0], still[1]);

  // Asleep, a tap is answered in the frame it comes in: the idle row's cycle starts there.
  const row3 = await barId(page, 3);
  await page.evaluate(() => window.kilowatt.pause(false));
  const answered = await page.evaluate(async (id) => {
    await new Promise((r) => setTimeout(r, 300));
    const due = window.kilowatt.nextDue();
    document.querySelector('[data-name="gen3"] [data-name="genButton"]').click();
    await new Promise((r) => requestAnimationFrame(r));
    const bar = document.getElementById(String(id));
    return { due, running: !!bar.querySelector(':scope > .run'), active: bar.closest('[data-name="gen3"]').querySelector('[data-name="genButton"]').classList.contains('is-isActive') };
  }, row3);
  assert.ok(answered.running && answered.active, JSON.stringify(answered));
  assert.deepEqual(ctx.pageErrors, []);
});

test('a managed row at its steady pace is drawn by loops: its cycles pass with no animation started, and no float rises once the game stands still', async (ctx) => {
  // Motion on in the game (the device asks for less: its floats fade in place).
  const page = await seed.inSavedGame(ctx, { ...runningRecord(), reduceMotion: ['int', 0] });
  const bar = await barId(page, 0);
  // The first two cycles (about 1.4 s each) find the bar's pace, the floats' a pay or two more.
  await page.waitForTimeout(5500);
  const seen = await page.evaluate(async (id) => {
    const { view } = window.kilowatt;
    const row = document.querySelector('[data-name="gen0"]');
    const starts = { bar: 0, float: 0 };
    const animate = Element.prototype.animate;
    Element.prototype.animate = function (...a) {
      if (row.contains(this)) starts[this.classList.contains('run') ? 'bar' : 'float']++;
      return animate.apply(this, a);
    };
    const fillRun = view.sink.fillRun;
    let cycles = 0;
    view.sink.fillRun = function (n, ...a) {
      if (n === id) cycles++;
      return fillRun.call(this, n, ...a);
    };
    let floats = 0;
    const o = new MutationObserver((list) => (floats += list.filter((m) => m.target.classList.contains('float-copy')).length));
    o.observe(row, { subtree: true, attributes: true, attributeFilter: ['data-float'] });
    await new Promise((r) => setTimeout(r, 6000));
    o.disconnect();
    Element.prototype.animate = animate;
    view.sink.fillRun = fillRun;
    return { ...starts, cycles, floats };
  }, bar);
  ctx.log('gen0 over 6 s', JSON.stringify(seen));
  // A wake-up a frame late puts the game off a loop's turn and the loop starts over, so a busy
  // machine may start a few; a quiet one starts none, and a page without loops one a cycle.
  assert.ok(seen.cycles >= 3 && seen.bar < seen.cycles, JSON.stringify(seen));
  assert.ok(seen.floats >= 3 && seen.float < seen.floats, JSON.stringify(seen));
  // The loops keep to the game's own progress.
  assert.ok(agreeing(await sample(page, [bar], 30), [bar]) >= 30);

  // Paused, no float rises without a pay, and the bar stands.
  await page.evaluate(() => window.kilowatt.pause(true));
  const paused = await page.evaluate(() =>
    [...document.querySelectorAll('[data-name="gen0"] .float-copy, [data-name="gen0"] .run')]
      .flatMap((e) => e.getAnimations())
      .filter((a) => a.playState === 'running').length,
  );
  assert.equal(paused, 0);
  await page.evaluate(() => window.kilowatt.pause(false));
  assert.deepEqual(ctx.pageErrors, []);
});

test('bars scrolled out of sight hold their runs, and come back where the game has them', async (ctx) => {
  await ctx.page.setViewportSize({ width: 390, height: 844 });
  const page = await seed.inSavedGame(ctx, runningRecord());
  const ids = [];
  for (let r = 0; r < 3; r++) ids.push(await barId(page, r));
  await page.waitForFunction((list) => list.every((id) => document.getElementById(String(id)).querySelector(':scope > .run')), ids);
  assert.ok((await runAnimations(page, ids)).every((n) => n > 0));

  await page.evaluate(() => document.querySelector('[data-name="gen8"]').scrollIntoView({ block: 'end' }));
  // Out of sight: a bar goes with its row.
  await page.waitForFunction((list) => list.every((id) => document.getElementById(String(id)).closest('.kw-unseen')), ids);
  // A few cycles out of sight: no animation runs for them, while the game goes on.
  const before = await page.evaluate(() => window.kilowatt.metrics.frames);
  await new Promise((r) => setTimeout(r, 1500));
  assert.deepEqual(await runAnimations(page, ids), [0, 0, 0]);
  assert.ok((await page.evaluate(() => window.kilowatt.metrics.frames)) > before);

  await page.evaluate(() => document.querySelector('[data-name="gen0"]').scrollIntoView({ block: 'start' }));
  await page.waitForFunction((list) => list.every((id) => !document.getElementById(String(id)).closest('.kw-unseen')), ids);
  assert.ok(agreeing(await sample(page, ids, 20), ids) >= 50);
  assert.deepEqual(ctx.pageErrors, []);
});

// The bar's picture in the element's screenshot: the clipped bar of before against the
// sliding window, at the same fill, at phone and desktop size.
function differing(a, b) {
  const pa = PNG.sync.read(a);
  const pb = PNG.sync.read(b);
  if (pa.width !== pb.width || pa.height !== pb.height) return Infinity;
  let n = 0;
  for (let i = 0; i < pa.data.length; i += 4) {
    const d = Math.max(...[0, 1, 2, 3].map((c) => Math.abs(pa.data[i + c] - pb.data[i + c])));
    if (d > 24) n++;
  }
  return { pixels: n, height: pa.height };
}

test('a running bar looks as the clipped bar did, on a phone and on a desktop', async (ctx) => {
  const page = await seed.inSavedGame(ctx, runningRecord());
  const dir = path.join(ctx.artifacts, 'shots');
  fs.mkdirSync(dir, { recursive: true });
  for (const [w, h] of [
    [390, 844],
    [1366, 768],
  ]) {
    await page.setViewportSize({ width: w, height: h });
    const id = await barId(page, 2);
    await page.waitForFunction((i) => document.getElementById(String(i)).querySelector(':scope > .run'), id);
    await page.evaluate(() => window.kilowatt.pause(true));
    const bar = page.locator(`[id="${id}"]`);
    await page.waitForTimeout(100);
    const running = await bar.screenshot();
    await page.screenshot({ path: path.join(dir, `bars-running-${w}x${h}.png`) });
    // The same fill drawn the way every bar was drawn before: the picture clipped.
    const fill = await page.evaluate((i) => {
      const e = document.getElementById(String(i));
      const f = window.kilowatt.view.shownFill(e);
      const win = e.querySelector(':scope > .run');
      const img = win.firstElementChild;
      win.style.display = 'none';
      const old = img.cloneNode(true);
      old.style.transform = '';
      old.dataset.old = '1';
      e.style.setProperty('--fill', String(f));
      e.classList.add('partial');
      e.appendChild(old);
      return f;
    }, id);
    const clipped = await bar.screenshot();
    await page.evaluate((i) => {
      const e = document.getElementById(String(i));
      e.querySelector(':scope > [data-old]').remove();
      e.classList.remove('partial');
      e.style.removeProperty('--fill');
      e.querySelector(':scope > .run').style.display = '';
    }, id);
    fs.writeFileSync(path.join(dir, `bar-running-${w}.png`), running);
    fs.writeFileSync(path.join(dir, `bar-clipped-${w}.png`), clipped);
    const diff = differing(running, clipped);
    ctx.log(`${w}x${h}: fill ${fill.toFixed(3)}, ${JSON.stringify(diff)}`);
    assert.ok(fill > 0.02 && fill < 0.98, `a bar part-way (${fill})`);
    // At most the column the edge falls in may be shaded differently.
    assert.ok(diff.pixels <= 2 * diff.height, `${diff.pixels} pixels differ`);
    await page.evaluate(() => window.kilowatt.pause(false));
  }
  assert.deepEqual(ctx.pageErrors, []);
});
