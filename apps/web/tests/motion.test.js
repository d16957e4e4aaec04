// The page's decorations cost the compositor, not the main thread: every keyframe animates
// only transform or opacity, and the loops hold still where nobody sees them (a picture
// scrolled out of sight, the whole page while hidden).
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const seed = require('./seed.js');

// What the compositor moves without a style recalculation or a repaint.
const CHEAP = new Set(['transform', 'translate', 'scale', 'rotate', 'opacity']);

test('decorations animate only transform and opacity, and hold still off screen and while hidden', async (ctx) => {
  // Animations as the player has them: not through inSavedGame, which cuts them short.
  await ctx.context.addInitScript(
    ([key, rec]) => localStorage.setItem(key, JSON.stringify(rec)),
    [k.SAVE, { tutarial: ['int', 1], languageSelected: ['int', 1], ...seed.lateGameRecord() }],
  );
  await ctx.page.setViewportSize({ width: 390, height: 844 });
  const page = await ctx.open('/?sw=off');
  await seed.backInGame(page);

  const costly = await page.evaluate((cheap) => {
    const found = [];
    for (const sheet of document.styleSheets) {
      for (const rule of sheet.cssRules) {
        const frames = rule instanceof CSSKeyframesRule ? [rule] : rule.cssRules ? [...rule.cssRules].filter((r) => r instanceof CSSKeyframesRule) : [];
        for (const f of frames) {
          for (const frame of f.cssRules) {
            for (let i = 0; i < frame.style.length; i++) {
              const prop = frame.style[i];
              if (!cheap.includes(prop)) found.push(`@keyframes ${f.name} ${frame.keyText}: ${prop}`);
            }
          }
        }
      }
    }
    return found;
  }, [...CHEAP]);
  assert.deepEqual(costly, []);

  // The state of the loops of a row's picture: running, paused, or none.
  const picture = (row) =>
    page.evaluate((r) => {
      const img = document.querySelector(`[data-name="gen${r}"] [data-name="genButton"] > .img`);
      const states = img.getAnimations({ subtree: true }).map((a) => a.playState);
      return states.length ? [...new Set(states)].join(',') : 'none';
    }, row);
  // Managed rows run all the time: each picture has its loops.
  await seed.until(page, async () => (await picture(0)) === 'running', () => picture(0));
  await seed.until(page, async () => (await picture(8)) === 'paused', () => picture(8));

  // The rows that float their pay, from here on.
  await page.evaluate(() => {
    window.__floated = new Set();
    new MutationObserver((records) => {
      for (const r of records) if (r.target.classList.contains('float-copy')) window.__floated.add(r.target.parentElement.dataset.name);
    }).observe(document.querySelector('[data-name="genList"]'), { subtree: true, attributes: true, attributeFilter: ['data-float'] });
  });
  const floated = () => page.evaluate(() => [...window.__floated].sort().join(','));
  await seed.until(page, async () => (await floated()).includes('gen0'), floated);

  // A row that pays more slowly than a rise lasts sends its next float up on the copy that rose
  // last, once that rise has faded: no other copy starts one.
  const rises = await page.evaluate(async () => {
    const ids = new WeakMap();
    let copies = 0;
    const out = [];
    const o = new MutationObserver((records) => {
      for (const r of records) {
        const n = r.target;
        if (!n.classList.contains('float-copy')) continue;
        if (!ids.has(n)) ids.set(n, copies++);
        out.push({ row: n.parentElement.dataset.name, copy: ids.get(n), at: performance.now() });
      }
    });
    o.observe(document.querySelector('[data-name="genList"]'), { subtree: true, attributes: true, attributeFilter: ['data-float'] });
    await new Promise((r) => setTimeout(r, 6000));
    o.disconnect();
    return out;
  });
  const slow = [];
  for (let i = 0; i < rises.length; i++) {
    const before = rises.slice(0, i).filter((x) => x.row === rises[i].row).pop();
    const gap = before ? rises[i].at - before.at : 0;
    if (gap > 1300 && gap < 4500) slow.push({ row: rises[i].row, gap: Math.round(gap), same: before.copy === rises[i].copy });
  }
  assert.ok(slow.length >= 2, JSON.stringify(rises));
  assert.deepEqual(slow.filter((x) => !x.same), [], JSON.stringify(slow));

  await page.locator(k.sel('gen8/genButton')).scrollIntoViewIfNeeded();
  await seed.until(page, async () => (await picture(8)) === 'running', () => picture(8));
  await seed.until(page, async () => (await picture(0)) === 'paused', () => picture(0));
  // The first row pays on, out of sight, and floats nothing there: its cycle is the quickest,
  // so a couple of seconds hold several of its pays.
  await page.evaluate(() => window.__floated.clear());
  await page.waitForTimeout(2500);
  assert.ok(!(await floated()).includes('gen0'), await floated());

  // Hidden, as when the player switches apps: held still, and back as they were.
  const hide = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  await hide(true);
  assert.equal(await picture(8), 'paused');
  assert.equal(await page.evaluate(() => document.documentElement.classList.contains('kw-hidden')), true);
  await hide(false);
  await seed.until(page, async () => (await picture(8)) === 'running', () => picture(8));
  assert.deepEqual(ctx.pageErrors, []);
});
