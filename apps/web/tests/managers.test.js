// Hiring a manager in the browser: only for a generator the player owns, and the row then
// runs its cycles by itself, before and after a reload.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

const MONEY = 'topBar/currentMoneyDisplayer';
const HIRE = 'managersPage/list/manager0/managerButton0';

// Cycles paid one after the other with no tap in between: the two-second timer counts
// down again after each payout of a potato farm's 11.
async function runsByItself(page) {
  let money = k.amount(await k.text(page, MONEY));
  for (let cycle = 0; cycle < 2; cycle++) {
    await k.waitText(page, 'gen0/genTimerText', (t) => t === '00:00:01');
    money += 11;
    await k.waitText(page, MONEY, (t) => k.amount(t) >= money);
    assert.equal(k.amount(await k.text(page, MONEY)), money, 'one cycle at a time');
  }
}

test('a manager hired for the potato farm runs it without a tap, after a reload too', async (ctx) => {
  // Exactly a first unit (20) and the manager (1000).
  const page = await s.inSavedGame(ctx, { money: ['string', '1020'] });
  assert.equal(await k.text(page, MONEY), '1.0K');

  await k.tap(page, 'bottomBar/MenuButton');
  await k.visible(page, 'managersPage').waitFor();
  assert.equal(await k.text(page, `${HIRE}/price`), '1.0K$');
  // No manager for a generator the player does not own yet.
  await k.tap(page, HIRE);
  await s.frames(page);
  assert.equal(await k.text(page, `${HIRE}/price`), '1.0K$');
  assert.equal(await k.text(page, MONEY), '1.0K');
  await k.tap(page, 'Menu/closeButton');

  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, HIRE);
  await k.waitText(page, `${HIRE}/price`, (t) => t === 'OWNED');
  assert.equal(await s.enabled(page, HIRE), false, 'a manager is hired once');
  assert.equal(await k.text(page, MONEY), '0');
  await k.tap(page, 'Menu/closeButton');

  // Hiring started the idle row at once.
  await k.waitClass(page, 'gen0/genButton', 'is-isActive');
  await runsByItself(page);

  await s.reload(page);
  // A slow reload may have left the row time to earn while away.
  if (await page.locator(k.sel('idlePanel')).isVisible()) {
    await k.tap(page, 'idleCollectButton');
    await page.locator(k.sel('idlePanel')).waitFor({ state: 'hidden' });
  }
  assert.deepEqual((await k.saved(page)).m0, ['int', 1]);
  await k.tap(page, 'bottomBar/MenuButton');
  assert.equal(await k.text(page, `${HIRE}/price`), 'OWNED');
  await k.tap(page, 'Menu/closeButton');
  await runsByItself(page);
  assert.deepEqual(ctx.pageErrors, []);
});
