// The installed game: it plays without a network once loaded, keeps one whole build per
// version in its cache, takes a new build at the next start, asks to keep its save, and is
// installable.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { test, assert } = require('./run-e2e.js');
const k = require('./kilowatt-page.js');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const MONEY = 'topBar/currentMoneyDisplayer';

// Resolves once the service worker runs the page.
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

async function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

async function buyAndRunAFarm(page) {
  await k.waitText(page, MONEY, (t) => t === '50');
  await k.tap(page, 'gen0/closedGenPanel/unlockButton');
  await k.waitText(page, 'gen0/genCount', (t) => t === '1');
  await k.tap(page, 'gen0/genButton');
  // One farm pays 11 a cycle.
  await k.waitText(page, MONEY, (t) => t === '41');
}

test('loaded once, the game plays offline: the page, the script and the wasm come from the cache', async (ctx) => {
  const page = await k.inGame(ctx);
  await controlled(page);
  await ctx.context.setOffline(true);
  try {
    await page.reload();
    await k.ready(page);
    await k.waitScene(page, 1);
    await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
    await buyAndRunAFarm(page);
    // Saving needs no network either.
    await page.evaluate(() => window.kilowatt.pause(true));
    assert.deepEqual((await k.saved(page)).g0, ['int', 1]);
    assert.deepEqual(ctx.pageErrors, []);
  } finally {
    await ctx.context.setOffline(false);
  }
});

test('the cache holds one whole build under the version of its service worker', async (ctx) => {
  const page = await k.openGame(ctx);
  await controlled(page);
  const sw = await (await ctx.context.request.get(ctx.url('/sw.js'))).text();
  const version = /const VERSION = '([0-9a-f]{16})';/.exec(sw);
  assert.ok(version, 'the build stamped a version into sw.js');
  assert.deepEqual(await cacheNames(page), [`kilowatt-${version[1]}`]);

  const files = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(sw)[1].replace(/'/g, '"'));
  for (const f of ['./', 'page.js', 'page.css', 'qrcode.js', 'kilowatt.js', 'kilowatt.wasm', 'manifest.webmanifest']) {
    assert.ok(files.includes(f), `${f} is listed`);
  }
  assert.ok(!files.includes('sw.js'), 'the worker is not in its own cache');
  assert.ok(!files.includes('index.html'), 'the page is cached once, as ./');
  // Everything the page loaded is there.
  const cached = await page.evaluate(async (name) => {
    const cache = await caches.open(name);
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  }, `kilowatt-${version[1]}`);
  const loaded = await page.evaluate(() =>
    performance
      .getEntriesByType('resource')
      .map((e) => new URL(e.name))
      .filter((u) => u.origin === location.origin && !u.pathname.endsWith('/sw.js'))
      .map((u) => u.pathname),
  );
  // page.css, page.js, kilowatt.js and the wasm at least.
  assert.ok(loaded.length >= 4, loaded.join(', '));
  for (const p of loaded) assert.ok(cached.includes(p), `${p} was loaded but is not cached`);
  assert.equal(cached.length, files.length);
});

// A server of our own, on a copy of the site that the test can change; `answers` lists what
// it answered ("200 GET /page.js").
function serveCopy() {
  const site = process.env.KILOWATT_SITE || path.join(ROOT, 'build', 'web', 'site');
  const bin = process.env.KILOWATT_BIN || path.join(ROOT, 'build', 'native', 'kilowatt');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kw-site-'));
  fs.cpSync(site, dir, { recursive: true });
  // The services' database goes beside the copy, not into it (it would be served) nor here.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kw-serve-'));
  return new Promise((resolve, reject) => {
    const child = spawn(bin, ['serve', dir, '--port', '0', '--verbose'], { cwd: work, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const answers = [];
    let err = '';
    child.stderr.on('data', (chunk) => {
      const lines = (err + chunk).split('\n');
      err = lines.pop();
      answers.push(...lines.filter((l) => /^\d{3} /.test(l)));
    });
    const timer = setTimeout(() => reject(new Error(`no address from kilowatt serve: ${out}`)), 20000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /served at (http:\/\/\S+?)\/?\s/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({
          dir,
          url: m[1],
          answers,
          stop: () =>
            new Promise((done) => {
              child.once('exit', () => {
                fs.rmSync(dir, { recursive: true, force: true });
                fs.rmSync(work, { recursive: true, force: true });
                done();
              });
              child.kill('SIGTERM');
            }),
        });
      }
    });
    child.on('error', reject);
  });
}

// With the API reachable: the runner's routing of /api/v1, there for the other tests, turns the
// browser's HTTP cache off, and with it every revalidation this test counts.
test('a first visit loads each file once, compressed: the offline cache keeps what the page got', async (ctx) => {
  const server = await serveCopy();
  try {
    const page = ctx.page;
    await page.goto(server.url + '/');
    await k.ready(page);
    await controlled(page);
    const [name] = await cacheNames(page);
    const cached = await page.evaluate((n) => caches.open(n).then((c) => c.keys()).then((r) => r.length), name);
    assert.ok(cached > 5);
    const full = (file) => server.answers.filter((a) => a === `200 GET /${file}`).length;
    for (const file of ['', 'page.js', 'page.css', 'kilowatt.js', 'kilowatt.wasm']) {
      assert.equal(full(file), 1, `${file} was sent in full ${full(file)} times: ${server.answers.join(', ')}`);
    }
    const sizes = await page.evaluate(() =>
      performance
        .getEntriesByType('resource')
        .filter((e) => /\/kilowatt\.(js|wasm)$|\/page\.css$/.test(e.name))
        .map((e) => [new URL(e.name).pathname, e.encodedBodySize, e.decodedBodySize]),
    );
    assert.equal(sizes.length, 3, JSON.stringify(sizes));
    for (const [file, sent, size] of sizes) assert.ok(sent < size / 2, `${file}: ${sent} bytes sent for ${size}`);
    // The cached copies are the files themselves, not the compressed bytes.
    const wasm = await page.evaluate((n) => caches.open(n).then((c) => c.match('kilowatt.wasm')).then((r) => r.arrayBuffer()).then((b) => b.byteLength), name);
    assert.equal(wasm, fs.statSync(path.join(server.dir, 'kilowatt.wasm')).size);
    assert.deepEqual(ctx.pageErrors, []);
  } finally {
    await server.stop();
  }
}, { api: true });

test('a new build is fetched in the background and runs at the next start, with the save', async (ctx) => {
  const server = await serveCopy();
  try {
    const page = ctx.page;
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(server.url + '/');
    await k.ready(page);
    await controlled(page);
    await k.tap(page, 'lang0');
    await k.tap(page, 'skipButton');
    await k.waitScene(page, 1);
    await page.locator(k.sel('loadingScreen')).waitFor({ state: 'hidden' });
    await buyAndRunAFarm(page);
    const [before] = await cacheNames(page);

    // The next build: another version, and a page that says so.
    const swPath = path.join(server.dir, 'sw.js');
    fs.writeFileSync(swPath, fs.readFileSync(swPath, 'utf8').replace(/const VERSION = '[^']*';/, "const VERSION = 'e2e-next';"));
    const indexPath = path.join(server.dir, 'index.html');
    fs.writeFileSync(indexPath, fs.readFileSync(indexPath, 'utf8').replace('<head>', '<head><meta name="kw-build" content="next">'));
    const isNext = () => page.evaluate(() => document.querySelector('meta[name="kw-build"]') !== null);

    // This start still runs the cached build, and fetches the next one meanwhile.
    await page.reload();
    await k.ready(page);
    assert.equal(await isNext(), false);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    // Whole and in charge once the old version's cache is gone.
    const started = Date.now();
    while (JSON.stringify(await cacheNames(page)) !== '["kilowatt-e2e-next"]') {
      assert.ok(Date.now() - started < 20000, `the next build never took over: ${await cacheNames(page)}`);
      await page.waitForTimeout(100);
    }
    assert.notEqual(before, 'kilowatt-e2e-next');

    // The next start runs it, on the same save.
    await page.reload();
    await k.ready(page);
    assert.equal(await isNext(), true);
    await k.waitScene(page, 1);
    assert.equal(await k.text(page, 'gen0/genCount'), '1');
    assert.deepEqual(ctx.pageErrors, []);
  } finally {
    await server.stop();
  }
});

test('the game asks the browser to keep its save, at the first tap', async (ctx) => {
  await ctx.context.addInitScript(() => {
    window.__persistCalls = 0;
    navigator.storage.persisted = () => Promise.resolve(false);
    navigator.storage.persist = () => {
      window.__persistCalls += 1;
      return Promise.resolve(true);
    };
  });
  const page = await k.openGame(ctx);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => window.__persistCalls), 0, 'not before the player did anything');
  await k.tap(page, 'lang0');
  await page.waitForFunction(() => window.__persistCalls === 1);
  await k.tap(page, 'skipButton');
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => window.__persistCalls), 1, 'asked once');
});

test('the browser finds the page installable', async (ctx) => {
  const page = await k.openGame(ctx);
  await controlled(page);
  const cdp = await ctx.context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  // A test browser's profile is off the record, which no page can change.
  const errors = installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
  assert.deepEqual(errors, []);
});
