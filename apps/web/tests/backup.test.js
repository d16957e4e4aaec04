// The save kept safe in the browser: an unreadable record kept aside, the rolling backups and
// their restore, and the save as text carried to another browser and back. A write the
// browser refuses is covered in play.test.js.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');

const MONEY = 'topBar/currentMoneyDisplayer';
const BACKUPS = 'kilowatt.save.backups';

async function inGameAgain(page) {
  await k.ready(page);
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
}

async function buyFirstFarm(page) {
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');
  assert.equal(await k.text(page, MONEY), '30');
}

const { saveSheet } = k;

// A restore or an import starts the page again.
async function restartsAfter(page, action) {
  const loaded = page.waitForEvent('load', { timeout: 20000 });
  await action();
  await loaded;
  await inGameAgain(page);
}

async function record(page) {
  return page.evaluate((key) => localStorage.getItem(key), k.SAVE);
}

test('an unreadable save is kept aside under a dated name and the game starts afresh', async (ctx) => {
  const broken = '{"money": ["string", "5';
  await ctx.page.emulateMedia({ reducedMotion: 'reduce' });
  await ctx.context.addInitScript((text) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('kilowatt.save', text);
  }, broken);
  const page = await k.openGame(ctx);
  assert.equal(await k.sceneIndex(page), 0, 'a new player starts in the tutorial');

  const kept = await page.evaluate(() => Object.keys(localStorage).filter((n) => n.startsWith('kilowatt.save.broken-')));
  assert.equal(kept.length, 1, kept.join());
  const m = /^kilowatt\.save\.broken-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)$/.exec(kept[0]);
  assert.ok(m, kept[0]);
  assert.equal(await page.evaluate((n) => localStorage.getItem(n), kept[0]), broken);
  // Named after the device's local time when it was found.
  const stamped = await page.evaluate((p) => new Date(p[0], p[1] - 1, p[2], p[3], p[4], p[5]).getTime(), m.slice(1).map(Number));
  const now = await page.evaluate(() => Date.now());
  assert.ok(Math.abs(now - stamped) < 10 * 60 * 1000, `${kept[0]} is not dated now`);
  const error = `The saved game could not be read; it was kept as ${kept[0]} and the game starts afresh`;
  assert.ok((await k.logLines(page)).includes(error));
  assert.ok(ctx.consoleMessages.includes(`[error] ${error}`), ctx.consoleMessages.join('\n'));

  await k.tap(page, 'lang0');
  await k.tap(page, 'skipButton');
  await k.waitScene(page, 1);
  await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
  assert.equal(await k.text(page, MONEY), '50');
  // The new game saves over the record; the copy stays as it was, and only one is made.
  await page.reload();
  await inGameAgain(page);
  assert.deepEqual(JSON.parse(await record(page)).tutarial, ['int', 1]);
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage).filter((n) => n.startsWith('kilowatt.save.broken-'))), kept);
  assert.equal(await page.evaluate((n) => localStorage.getItem(n), kept[0]), broken);
  assert.deepEqual(ctx.pageErrors, []);
});

test('a backup made while playing brings the game back to its state, without the running game saving over it', async (ctx) => {
  const page = await k.inGame(ctx);
  await buyFirstFarm(page);
  // The oldest copy is of the game just out of the tutorial, before the farm.
  const sheet = await saveSheet(page, 'backupsButton', 'backups');
  assert.equal(await page.evaluate(() => window.kilowatt.game.paused()), true, 'the game pauses behind the sheet');
  assert.deepEqual(JSON.parse(await record(page)).g0, ['int', 1], 'and saved as it paused');
  const rows = sheet.locator('.backups li');
  assert.ok((await rows.count()) >= 1);
  const oldest = rows.last();
  assert.equal(await oldest.locator('.when b').textContent(), 'less than a minute ago');
  assert.equal(await oldest.locator('.what').textContent(), 'A new game');

  await oldest.locator('.restore').click();
  const confirm = sheet.locator('.confirm');
  await confirm.waitFor();
  assert.equal(await confirm.locator('p').textContent(), 'Replace your current game with the one of less than a minute ago?');
  // Cancelled first: nothing happens.
  await confirm.locator('.cancel').click();
  await confirm.waitFor({ state: 'hidden' });
  assert.deepEqual(JSON.parse(await record(page)).g0, ['int', 1]);

  await oldest.locator('.restore').click();
  await restartsAfter(page, () => confirm.locator('.do').click());
  assert.equal(await k.text(page, 'gen0/genCount'), '0');
  assert.equal(await k.text(page, MONEY), '50');
  assert.equal(await page.locator(k.sel('gen0/closedGenPanel')).isVisible(), true);
  await page.locator('.toast', { hasText: /^The backup of \d{4}-\d\d-\d\d \d\d:\d\d:\d\d was restored$/ }).waitFor();
  const saved = JSON.parse(await record(page));
  assert.equal(saved.g0, undefined, 'the old game did not save its farm over the backup');
  assert.notDeepEqual(saved.money, ['string', '30']);
  assert.deepEqual(ctx.pageErrors, []);
});

test('the backups list their age, money and level, and an older one is restored whole', async (ctx) => {
  let page = await k.inGame(ctx);
  await buyFirstFarm(page);
  await page.goto(ctx.url('/not-the-game'));
  // Copies from earlier play, older than any of this one: a day, an hour and twenty minutes
  // old, the last one damaged.
  await page.evaluate(
    ([key, ring]) => {
      const set = JSON.parse(localStorage.getItem(ring));
      const record = JSON.parse(localStorage.getItem(key));
      const p = (n) => String(n).padStart(2, '0');
      const ago = (s) => {
        const d = new Date(Date.now() - s * 1000);
        return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`;
      };
      const dayOld = { ...record, money: ['string', '123456'], level: ['string', '7'], g1: ['int', 12] };
      delete dayOld.g0;
      const hourOld = { ...record, money: ['string', '999'], level: ['string', '2'] };
      for (const b of set.backups) b.id += 3;
      set.backups.push(
        { id: 1, time: ago(26 * 3600), record: JSON.stringify(dayOld) },
        { id: 2, time: ago(3600 + 600), record: JSON.stringify(hourOld) },
        { id: 3, time: ago(20 * 60), record: '{"money": [' },
      );
      set.next += 3;
      localStorage.setItem(ring, JSON.stringify(set));
    },
    [k.SAVE, BACKUPS],
  );
  page = await k.openGame(ctx);
  await inGameAgain(page);
  const sheet = await saveSheet(page, 'backupsButton', 'backups');
  const rows = await sheet.locator('.backups li').evaluateAll((lis) =>
    lis.map((li) => ({
      when: li.querySelector('.when b').textContent,
      money: (li.querySelector('.money') || {}).textContent,
      level: (li.querySelector('.level') || {}).textContent,
      damaged: !!li.querySelector('.damaged'),
      restorable: !li.querySelector('.restore').disabled,
    })),
  );
  const old = rows.slice(-3);
  assert.deepEqual(old, [
    { when: '20 min ago', money: undefined, level: undefined, damaged: true, restorable: false },
    { when: '1 h 10 min ago', money: '999', level: 'Level 2', damaged: false, restorable: true },
    { when: '1 day ago', money: '123.4K', level: 'Level 7', damaged: false, restorable: true },
  ]);

  await sheet.locator('.backups li').last().locator('.restore').click();
  await restartsAfter(page, () => sheet.locator('.confirm .do').click());
  assert.equal(await k.text(page, MONEY), '123.4K');
  assert.equal(await k.text(page, 'gen0/genCount'), '0');
  assert.equal(await k.text(page, 'gen1/genCount'), '12');
  assert.match(await k.text(page, 'levelDisplayer'), /7/);
  assert.deepEqual(ctx.pageErrors, []);
});

test('a save exported here and imported in another browser brings its units along', async (ctx) => {
  await ctx.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await k.inGame(ctx);
  await buyFirstFarm(page);
  await k.tap(page, 'gen0/genButton');
  await k.waitText(page, MONEY, (t) => t === '41');
  const sheet = await saveSheet(page, 'exportButton', 'export');
  const text = await sheet.locator('textarea').inputValue();
  assert.match(text, /^KW1-[0-9A-Z]+-[0-9A-F]{8}-END$/);
  assert.equal(await sheet.locator('textarea').getAttribute('readonly'), '');
  await sheet.locator('.copy').click();
  await sheet.locator('.status', { hasText: 'Copied' }).waitFor();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text);
  // Closing the sheet lets the game go on.
  await sheet.locator('.svc-close').click();
  await sheet.waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => window.kilowatt.game.paused()), false);

  const other = await ctx.browser.newContext({ baseURL: ctx.baseUrl });
  try {
    const errors = [];
    const fresh = await other.newPage();
    fresh.on('pageerror', (e) => errors.push(String(e)));
    await k.inGame({ page: fresh, open: (p) => fresh.goto(ctx.url(p)).then(() => fresh) });
    assert.equal(await k.text(fresh, 'gen0/genCount'), '0');
    const into = await saveSheet(fresh, 'importButton', 'import');
    // As pasted from a chat app: wrapped, with spaces and in lower case.
    await into.locator('textarea').fill(`  ${text.slice(0, 20).toLowerCase()}\n${text.slice(20)}  `);
    await restartsAfter(fresh, () => into.locator('.import').click());
    assert.equal(await k.text(fresh, 'gen0/genCount'), '1');
    assert.equal(await k.text(fresh, MONEY), '41');
    await fresh.locator('.toast', { hasText: /^Save restored: \d+ keys$/ }).waitFor();
    assert.deepEqual(JSON.parse(await record(fresh)).g0, ['int', 1]);
    assert.deepEqual(errors, []);
  } finally {
    await other.close();
  }
});

test('a damaged or cut save text is refused with its reason and changes nothing', async (ctx) => {
  const page = await k.inGame(ctx);
  await buyFirstFarm(page);
  const good = await page.evaluate(() => window.kilowatt.game.exportSave());
  const sheet = await saveSheet(page, 'importButton', 'import');
  const before = await record(page);
  await page.evaluate(() => (window.__before = true));
  // One payload character swapped for another of the alphabet.
  const at = 10;
  const swapped = good.slice(0, at) + (good[at] === '2' ? '3' : '2') + good.slice(at + 1);
  const cases = [
    [good.slice(0, good.length - 12), 'The save text is cut short'],
    [swapped, 'The save text is damaged (checksum)'],
    ['hello there', 'This is not a Kilowatt save text'],
    ['', 'There is no save text to read'],
  ];
  for (const [text, reason] of cases) {
    await sheet.locator('textarea').fill(text);
    await sheet.locator('.import').click();
    await sheet.locator('.note', { hasText: reason }).waitFor({ timeout: 5000 });
    assert.equal(await sheet.locator('.note').textContent(), reason);
    assert.equal(await record(page), before, reason);
  }
  assert.equal(await page.evaluate(() => window.__before), true, 'the page did not start again');
  // The game carries on from where it was once the sheet is closed.
  await page.keyboard.press('Escape');
  await sheet.waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => window.kilowatt.game.paused()), false);
  await k.tap(page, 'Menu/closeButton');
  await k.tap(page, 'gen0/genButton');
  await k.waitText(page, MONEY, (t) => t === '41');
  assert.deepEqual(ctx.pageErrors, []);
});
