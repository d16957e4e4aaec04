// Saves that travel: to a dated file and back, and to another device by a link or its QR
// code, each through the import's checks and a confirmation of what the save holds.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

const MONEY = 'topBar/currentMoneyDisplayer';

const { saveSheet } = k;

// A game in another browser, which keeps nothing of this one.
async function otherBrowser(ctx, fn) {
  const other = await ctx.browser.newContext({ baseURL: ctx.baseUrl });
  try {
    const page = await other.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await fn(page, other);
    assert.deepEqual(errors, []);
  } finally {
    await other.close();
  }
}

async function restartsAfter(page, action) {
  await Promise.all([page.waitForEvent('load'), action()]);
  await s.backInGame(page);
}

// A player of many hours: every generator, manager, upgrade and avatar, large amounts.
const LATE_GAME = (() => {
  const r = {
    money: ['string', '987654321098765432109876543210987654321'],
    level: ['string', '4821'],
    recoin: ['int', 1234567],
    cumulatedRecoin: ['float', 98765.4],
    teslaCoin: ['int', 4321],
    boostDuration: ['float', 12345.5],
    statMoneyEarned: ['string', '9876543210987654321098765432109876543210987'],
    statCycles: ['string', '123456789'],
    statReborns: ['int', 4820],
    statTimePlayed: ['int', 9876543],
    statBestIncome: ['string', '12345678901234567890123456789'],
    playerAvatar: ['int', 3],
    language: ['int', 0],
    notation: ['int', 0],
  };
  for (let i = 0; i < 9; i++) {
    r[`g${i}`] = ['int', 1000 + 37 * i];
    r[`m${i}`] = ['int', 1];
    r[`mt${i}`] = ['int', 100 + i];
  }
  for (let i = 0; i < 16; i++) r[`u${i}`] = ['int', 1];
  for (let i = 1; i < 6; i++) r[`avatar${i}`] = ['int', 1];
  return r;
})();

test('a save goes to a dated file and comes back from it, after a confirmation of its level and money', async (ctx) => {
  const page = await s.inSavedGame(ctx, { money: ['string', '123456789'], level: ['string', '7'], g0: ['int', 12] });
  const [download] = await Promise.all([page.waitForEvent('download'), saveSheet(page, 'saveFileButton', 'saveFile')]);
  const name = download.suggestedFilename();
  assert.match(name, /^kilowatt-save-\d{4}-\d{2}-\d{2}-\d{4}\.txt$/);
  const sheet = page.locator('.svc-overlay[data-screen="saveFile"]');
  assert.ok((await sheet.locator('.saved-as').textContent()).includes(name));
  const file = path.join(ctx.artifacts || require('node:os').tmpdir(), name);
  await download.saveAs(file);
  const text = fs.readFileSync(file, 'utf8').trim();
  assert.equal(text, await page.evaluate(() => window.kilowatt.game.exportSave()));

  await otherBrowser(ctx, async (fresh) => {
    await k.inGame({ page: fresh, open: (p) => fresh.goto(ctx.url(p)).then(() => fresh) });
    const into = await saveSheet(fresh, 'loadFileButton', 'loadFile');
    // A file that is no save: its reason, and nothing changes.
    await into.locator('input[type=file]').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('shopping list') });
    await into.locator('.note', { hasText: 'This is not a Kilowatt save text' }).waitFor();
    assert.ok(await into.locator('.confirm').isHidden());
    await into.locator('input[type=file]').setInputFiles(file);
    await into.locator('.confirm').waitFor();
    assert.equal(await into.locator('.confirm .level').textContent(), 'Level 7');
    assert.equal(await into.locator('.confirm .money').textContent(), '123.4M');
    assert.equal(await k.text(fresh, 'gen0/genCount'), '0', 'nothing changes before the confirmation');
    await restartsAfter(fresh, () => into.locator('.confirm .do').click());
    assert.equal(await k.text(fresh, 'gen0/genCount'), '12');
    assert.equal(await k.text(fresh, MONEY), '123.4M');
  });
  assert.deepEqual(ctx.pageErrors, []);
});

test('a late-game save travels as a link in a readable QR code, and opens on another device after a confirmation', async (ctx) => {
  await ctx.context.addInitScript(() => {
    window.shared = [];
    navigator.share = (data) => {
      window.shared.push(data);
      return Promise.resolve();
    };
  });
  const page = await s.inSavedGame(ctx, LATE_GAME);
  const exported = await page.evaluate(() => window.kilowatt.game.exportSave());
  const sheet = await saveSheet(page, 'sendButton', 'send');
  await sheet.locator('svg.qr').waitFor();
  const { link, compressed, qrVersion, qrModules } = await sheet.evaluate((e) => ({ ...e.dataset }));
  const packed = await page.evaluate((t) => window.KW.travel.compact(t), exported);
  ctx.log(
    `late-game save: export ${exported.length} chars (compressed ${packed.length}); link ${link.length} chars (${compressed === 'true' ? 'compressed' : 'plain'}), QR version ${qrVersion}, ${qrModules} modules a side`,
  );
  assert.ok(Number(qrVersion) <= 20, `a code a phone reads: version ${qrVersion}`);
  assert.equal(compressed, 'true', 'a long save travels compressed');
  assert.ok(link.startsWith(ctx.url('/')), link);
  assert.equal(await sheet.locator('svg.qr').getAttribute('role'), 'img');
  await sheet.locator('.share').click();
  await page.waitForFunction(() => window.shared.length === 1);
  assert.deepEqual(await page.evaluate(() => window.shared[0].url), link);

  await otherBrowser(ctx, async (fresh) => {
    await fresh.emulateMedia({ reducedMotion: 'reduce' });
    await fresh.goto(link);
    await k.ready(fresh);
    const ask = fresh.locator('.svc-overlay[data-screen="link"]');
    await ask.locator('.confirm').waitFor();
    assert.equal(await ask.locator('.confirm .level').textContent(), 'Level 4821');
    assert.equal(await ask.locator('.confirm .money').textContent(), '987654321098765432109.8Qi');
    assert.equal(await fresh.evaluate(() => location.hash), '', 'the save leaves the address at once');
    await restartsAfter(fresh, () => ask.locator('.confirm .do').click());
    // What play does not move (money and time do) came over key for key.
    const kept = await k.saved(fresh);
    for (const key of Object.keys(LATE_GAME).filter((x) => /^(g|m|u|avatar)\d+$|^(level|teslaCoin|recoin|playerAvatar)$/.test(x)))
      assert.deepEqual(kept[key], LATE_GAME[key], key);
  });
  assert.deepEqual(ctx.pageErrors, []);
});

test('a damaged or cut link changes nothing, and cancelling keeps the game', async (ctx) => {
  const page = await s.inSavedGame(ctx, { g0: ['int', 3], money: ['string', '777'] });
  const exported = await page.evaluate(() => window.kilowatt.game.exportSave());
  // A new address each time: a change of the fragment alone would not load the page again.
  let visit = 0;
  const base = () => ctx.url(`/?visit=${++visit}`);
  const packed = await page.evaluate((t) => window.KW.travel.compact(t), exported);
  for (const [hash, reason] of [
    [exported.slice(0, -10), 'The save text is cut short'],
    [packed.replace(/-[0-9A-F]{8}-END$/, '-00000000-END'), 'The save text is damaged (checksum)'],
    [packed.slice(0, 12) + '-00000000-END', /This link does not hold a whole save|damaged/],
  ]) {
    await page.goto(base() + '#save=' + hash);
    await k.ready(page);
    const ask = page.locator('.svc-overlay[data-screen="link"]');
    await ask.locator('.note', { hasText: reason }).waitFor();
    assert.ok(await ask.locator('.confirm').isHidden(), reason);
    await ask.locator('.svc-close').click();
    assert.equal(await k.text(page, 'gen0/genCount'), '3');
  }
  // A good link, declined: the game stays as it was.
  await page.goto(base() + '#save=' + packed);
  await k.ready(page);
  const ask = page.locator('.svc-overlay[data-screen="link"]');
  await ask.locator('.confirm').waitFor();
  await ask.locator('.confirm .cancel').click();
  await ask.waitFor({ state: 'detached' });
  assert.equal(await k.text(page, 'gen0/genCount'), '3');
  assert.equal(await k.text(page, MONEY), '777');
  assert.deepEqual(ctx.pageErrors, []);
});

test('the QR encoder comes with the send screen, not the first frame; without it the screen says so and the link still goes', async (ctx) => {
  let refuse = true;
  await ctx.context.route('**/qrcode.js', (route) => (refuse ? route.abort('internetdisconnected') : route.continue()));
  await ctx.context.addInitScript(() => {
    window.copied = [];
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: (t) => (window.copied.push(t), Promise.resolve()) } });
  });
  // No offline cache: it would hold the encoder already.
  const page = await s.inSavedGame(ctx, { money: ['string', '123456789'], level: ['string', '7'], g0: ['int', 12] }, '?sw=off');
  const encoderLoaded = () => page.evaluate(() => !!window.KW.qr || performance.getEntriesByType('resource').some((e) => e.name.endsWith('/qrcode.js')));
  assert.equal(await encoderLoaded(), false, 'the first frame does without the encoder');

  const sheet = await saveSheet(page, 'sendButton', 'send');
  const missing = await page.evaluate(() => window.kilowatt.game.text('qrMissing'));
  assert.ok(missing.length > 0);
  await sheet.locator('.note', { hasText: missing }).waitFor();
  assert.equal(await sheet.locator('svg.qr').count(), 0);
  assert.ok(await sheet.locator('.qr-box').isHidden());
  const link = await sheet.evaluate((e) => e.dataset.link);
  assert.ok(link.startsWith(ctx.url('/')), link);
  await sheet.locator('.copy').click();
  await page.waitForFunction(() => window.copied.length === 1);
  assert.equal(await page.evaluate(() => window.copied[0]), link);
  await sheet.locator('.svc-close').click();
  await sheet.waitFor({ state: 'detached' });

  // Once it can be fetched, the next opening draws the code.
  refuse = false;
  await k.tap(page, 'save/sendButton');
  const again = page.locator('.svc-overlay[data-screen="send"]');
  await again.locator('svg.qr').waitFor();
  assert.ok((await again.evaluate((e) => e.dataset.link)).startsWith(ctx.url('/')));
  assert.ok(await again.locator('.note').isHidden());
  assert.equal(await encoderLoaded(), true);
  assert.deepEqual(ctx.pageErrors, []);
});
