// The notation setting as a player uses it: every amount on screen changes at once, the
// option names follow the language, and the choice is kept across a reload.
'use strict';

const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');
const s = require('./seed.js');

const MONEY = '123456789012345678901234567890';
// Amounts of the Standard tables that the notation does not read alike ("1.2K" … "12.3Qi";
// Letters shares K, M, B and T).
const STANDARD = /\d\.\d(K|M|B|T|QA|Qi)\b/;
const STANDARD_ONLY = /\d\.\d(QA|Qi)\b/;

async function openSettings(page) {
  await k.tap(page, 'bottomBar/MenuButton');
  await k.tap(page, 'Menu/tabs/settingsTab');
  await k.visible(page, 'settingsPage').waitFor();
}

// Every label of the page that the game drew (but the statistics, which count the time).
function allTexts(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('#game .t')].filter((t) => !t.closest('[data-name="statsPanel"]')).map((t) => t.textContent),
  );
}

test('a notation chosen in the settings rewrites every amount at once and survives a reload', async (ctx) => {
  const page = await s.inSavedGame(ctx, { money: ['string', MONEY], teslaCoin: ['int', 1234567], g0: ['int', 30] });
  const money = 'money/currentMoneyDisplayer';
  assert.equal(await k.text(page, money), '123456789012.3Qi');
  const before = await allTexts(page);
  await openSettings(page);
  const dropdown = page.locator(`${k.sel('notationSelector')} select`);
  assert.deepEqual(await dropdown.locator('option').allTextContents(), ['Standard', 'Scientific', 'Engineering', 'Letters']);

  for (const [label, expected, standard] of [
    ['Scientific', '1.23e29', STANDARD],
    ['Engineering', '123.4e27', STANDARD],
    ['Letters', '123.4ae', STANDARD_ONLY],
  ]) {
    await dropdown.selectOption({ label });
    await k.waitText(page, money, (t) => t === expected);
    const leftover = (await allTexts(page)).filter((t) => standard.test(t));
    assert.deepEqual(leftover, [], `no Standard amount left in ${label}`);
  }
  await s.reload(page);
  assert.deepEqual((await k.saved(page)).notation, ['int', 3]);
  assert.equal(await k.text(page, money), '123.4ae');

  // The option names in the player's language.
  await openSettings(page);
  const language = page.locator(`${k.sel('languageSelector')} select`);
  for (const [lang, names] of [
    ['Türkçe', ['Standart', 'Bilimsel', 'Mühendislik', 'Harfler']],
    ['Deutsch', ['Standard', 'Wissenschaftlich', 'Technisch', 'Buchstaben']],
  ]) {
    await language.selectOption({ label: lang });
    await page.waitForFunction(
      ([sel, first]) => document.querySelector(sel).options[0].textContent === first,
      [`${k.sel('notationSelector')} select`, names[0]],
    );
    assert.deepEqual(await dropdown.locator('option').allTextContents(), names, lang);
    assert.equal(await dropdown.inputValue(), '3', 'the choice stays while the names change');
  }
  await language.selectOption({ label: 'English' });
  await dropdown.selectOption({ label: 'Standard' });
  await k.waitText(page, money, (t) => t === '123456789012.3Qi');
  await k.tap(page, 'Menu/closeButton');
  await page.locator(k.sel('Menu')).waitFor({ state: 'hidden' });
  assert.deepEqual(await allTexts(page), before, 'Standard reads exactly as before');
  assert.deepEqual(ctx.pageErrors, []);
});
