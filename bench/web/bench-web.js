#!/usr/bin/env node
// The browser benchmark: this build's page against a baseline commit's, side by side in one
// run, each served by its own `kilowatt serve`, in Debian's Chromium through playwright-core.
// The two take turns in every round, so a busy machine slows both alike; figures are medians
// over the rounds, and ratios are this page's median over the baseline's.
//
//   node bench/web/bench-web.js [--base COMMIT] [--rounds N] [--loads N] [--no-lighthouse]
//
// The baseline (by default BASE below, settable with --base or BENCH_BASE) is checked out
// once into build/bench-base/<commit> and built there with its own `make native web`; later
// runs reuse it. This build must be built already (`make bench-web` does both). Results go
// to build/e2e/perf.json (key "benchWeb") and are printed; Lighthouse's reports go to
// build/e2e/lighthouse-*.{json,html}.
'use strict';

const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { lateGameRecord } = require('../../apps/web/tests/seed.js');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB = path.join(ROOT, 'apps', 'web');
const OUT = path.join(ROOT, 'build', 'e2e');
// The last commit before the page learned to sleep, to run its bars by itself and to be
// delivered precompressed.
const BASE = 'fa07e22';
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const PHONE = { width: 390, height: 844 };
const SAVE = 'kilowatt.save';

function parseArgs(argv) {
  const opts = { base: process.env.BENCH_BASE || BASE, rounds: 5, loads: 7, lighthouse: true, window: 4 };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--base') opts.base = value();
    else if (a === '--rounds') opts.rounds = Math.max(1, Number(value()) || 1);
    else if (a === '--loads') opts.loads = Math.max(1, Number(value()) || 1);
    else if (a === '--window') opts.window = Math.max(1, Number(value()) || 1);
    else if (a === '--no-lighthouse') opts.lighthouse = false;
    else throw new Error(`unknown option ${a}`);
  }
  return opts;
}

function git(...args) {
  return execFileSync('git', ['-C', ROOT, ...args], { encoding: 'utf8' }).trim();
}

function run(cmd, args, cwd, log) {
  return new Promise((resolve, reject) => {
    const out = fs.openSync(log, 'a');
    const child = spawn(cmd, args, { cwd, stdio: ['ignore', out, out] });
    child.on('error', reject);
    child.on('exit', (code) => {
      fs.closeSync(out);
      if (code === 0) resolve();
      else reject(new Error(`${cmd} ${args.join(' ')} failed (${code}); see ${log}`));
    });
  });
}

// The baseline's tree and build, made once per commit.
async function baseline(commit) {
  const sha = git('rev-parse', '--verify', `${commit}^{commit}`);
  const short = sha.slice(0, 7);
  const dir = path.join(ROOT, 'build', 'bench-base', short);
  const bin = path.join(dir, 'build', 'native', 'kilowatt');
  const site = path.join(dir, 'build', 'web', 'site');
  const built = path.join(dir, '.bench-built');
  if (fs.existsSync(built) && fs.existsSync(bin) && fs.existsSync(path.join(site, 'kilowatt.wasm'))) {
    return { name: `baseline ${short}`, commit: short, bin, site };
  }
  const log = path.join(ROOT, 'build', 'bench-base', `${short}.log`);
  fs.mkdirSync(path.dirname(dir), { recursive: true });
  if (!fs.existsSync(path.join(dir, '.git'))) {
    git('worktree', 'prune');
    fs.rmSync(dir, { recursive: true, force: true });
    git('worktree', 'add', '--detach', dir, sha);
  }
  // The npm packages of this tree (the baseline's build needs only qrcode from them).
  const modules = path.join(dir, 'apps', 'web', 'node_modules');
  if (!fs.existsSync(modules)) fs.symlinkSync(path.join(WEB, 'node_modules'), modules);
  console.log(`bench-web: building the baseline ${short} in ${path.relative(ROOT, dir)} (once; log ${path.relative(ROOT, log)})`);
  await run('make', ['native', 'web'], dir, log);
  fs.writeFileSync(built, sha + '\n');
  return { name: `baseline ${short}`, commit: short, bin, site };
}

function startServer(bin, site) {
  return new Promise((resolve, reject) => {
    const child = spawn(bin, ['serve', site, '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error(`kilowatt serve printed no address: ${out}`)), 20000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /served at (http:\/\/\S+?)\/?\s/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ child, url: m[1], port: Number(new URL(m[1]).port) });
      }
    });
    child.stderr.resume();
    child.on('error', reject);
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null) return resolve();
    server.child.once('exit', resolve);
    server.child.kill('SIGTERM');
  });
}

// A pass-through in front of a server that counts every byte it sends back, headers included:
// what a cold load costs on the wire, the service worker's own fetches with it.
function countingProxy(port) {
  const counter = { bytes: 0, connections: 0, last: Date.now() };
  const proxy = net.createServer((client) => {
    counter.connections++;
    const upstream = net.connect(port, '127.0.0.1');
    upstream.setNoDelay(true);
    client.setNoDelay(true);
    upstream.on('data', (chunk) => {
      counter.bytes += chunk.length;
      counter.last = Date.now();
    });
    upstream.pipe(client);
    client.pipe(upstream);
    const end = () => {
      client.destroy();
      upstream.destroy();
    };
    upstream.on('error', end);
    client.on('error', end);
    upstream.on('close', end);
    client.on('close', end);
  });
  return new Promise((resolve) => {
    proxy.listen(0, '127.0.0.1', () => resolve({ proxy, counter, url: `http://127.0.0.1:${proxy.address().port}` }));
  });
}

// A player who owns farms and wind mills but runs none of them: nothing moves until a tap.
function stillRecord() {
  return { g0: ['int', 10], g1: ['int', 2], money: ['string', '5'], isFirstGeneratorBought: ['int', 1] };
}

function median(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return NaN;
  const m = Math.floor(v.length / 2);
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function inGame(browser, side, record) {
  const context = await browser.newContext({ viewport: PHONE });
  await context.addInitScript(
    ([key, rec]) => localStorage.setItem(key, JSON.stringify(rec)),
    [SAVE, { tutarial: ['int', 1], languageSelected: ['int', 1], language: ['int', 0], sound: ['int', 0], music: ['int', 0], ...record }],
  );
  // A player of long standing turned the game services' join sheet down long ago: it would sit
  // over the rows (its caret blinking), and the baseline has none.
  await context.addInitScript(() => localStorage.setItem('kilowatt.play', JSON.stringify({ declined: true })));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(side.url + '/?sw=off', { waitUntil: 'load' });
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 30000 });
  await page.waitForFunction(() => window.kilowatt && window.kilowatt.game.sceneIndex() === 1, null, { timeout: 30000 });
  await page.locator('[data-name="loadingScreen"]').waitFor({ state: 'hidden', timeout: 30000 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  return { context, page, cdp, errors };
}

async function metrics(cdp) {
  const { metrics: list } = await cdp.send('Performance.getMetrics');
  return Object.fromEntries(list.map((m) => [m.name, m.value]));
}

// Busy time of the page's main thread per wall second, with what it went to.
async function mainThread(session, seconds) {
  const a = await metrics(session.cdp);
  const t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const z = await metrics(session.cdp);
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  const per = (k) => (z[k] - a[k]) / wall;
  return { task: per('TaskDuration'), script: per('ScriptDuration'), style: per('RecalcStyleDuration'), layout: per('LayoutDuration') };
}

// Every change the page makes to its document, per second (MutationObserver records).
async function domWrites(session, seconds) {
  return session.page.evaluate(async (ms) => {
    let n = 0;
    const o = new MutationObserver((records) => {
      n += records.length;
    });
    o.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    const t0 = performance.now();
    await new Promise((r) => setTimeout(r, ms));
    o.disconnect();
    return (n * 1000) / (performance.now() - t0);
  }, seconds * 1000);
}

// What the page's own animation frames cost, timed inside them: the game's tick, the drawing
// of its batch (the view's apply*), and the rest of the frame's callback, which is getting
// and reading the batch. Frames in which the game did not tick count apart. The page's clock
// is coarse and jittered, so these are means over many frames.
async function frameCost(session, seconds) {
  return session.page.evaluate(async (ms) => {
    const { game, view } = window.kilowatt;
    const acc = { frames: 0, worked: 0, total: 0, tick: 0, draw: 0, tickCalls: 0, outside: 0 };
    let inFrame = false;
    const wrap = (obj, name, key) => {
      const original = obj[name];
      obj[name] = function (...args) {
        const t = performance.now();
        try {
          return original.apply(this, args);
        } finally {
          const d = performance.now() - t;
          if (inFrame) acc[key] += d;
          else acc.outside += d;
          if (key === 'tick') acc.tickCalls++;
        }
      };
      return () => {
        delete obj[name];
        if (obj[name] !== original) obj[name] = original;
      };
    };
    const undo = [wrap(game, 'tick', 'tick')];
    for (const name of Object.keys(view)) if (/^apply/.test(name) && typeof view[name] === 'function') undo.push(wrap(view, name, 'draw'));
    const raf = window.requestAnimationFrame;
    window.requestAnimationFrame = (cb) =>
      raf.call(window, (ts) => {
        const before = acc.tickCalls;
        inFrame = true;
        const t = performance.now();
        try {
          cb(ts);
        } finally {
          acc.total += performance.now() - t;
          inFrame = false;
          acc.frames++;
          if (acc.tickCalls > before) acc.worked++;
        }
      });
    const t0 = performance.now();
    await new Promise((r) => setTimeout(r, ms));
    const wall = (performance.now() - t0) / 1000;
    window.requestAnimationFrame = raf;
    for (const u of undo) u();
    const us = (x) => (x * 1000) / Math.max(1, acc.worked);
    return {
      framesPerSecond: acc.frames / wall,
      workedFramesPerSecond: acc.worked / wall,
      tickUs: us(acc.tick),
      batchUs: us(acc.total - acc.tick - acc.draw),
      drawUs: us(acc.draw),
      frameUs: us(acc.total),
      pageMsPerSecond: (acc.total + acc.outside) / wall,
    };
  }, seconds * 1000);
}

// A first visit: a browser with nothing cached. Time from navigation to the first frame the
// page drew (its own mark), and, through the counting proxy, every byte the load took until
// the offline cache is filled and the wire is quiet.
async function coldLoad(browser, url, counter) {
  const context = await browser.newContext({ viewport: PHONE });
  try {
    const page = await context.newPage();
    if (counter) counter.bytes = 0;
    await page.goto(url + '/', { waitUntil: 'load' });
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, { timeout: 30000 });
    const first = await page.evaluate(() => {
      const mark = performance.getEntriesByName('kilowatt-first-frame')[0];
      return mark ? mark.startTime : window.kilowatt.metrics.navigationToFirstFrameMs;
    });
    if (!counter) return { firstFrameMs: first };
    // A worker whose install fails (a file of its list missing from the site) is never ready.
    const ready = await page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 30000))]));
    if (!ready) throw new Error(`${url}: the offline cache did not install in 30 s (is every file of sw.js's list in the site?)`);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    while (Date.now() - counter.last < 750) await sleep(100);
    return { firstFrameMs: first, bytes: counter.bytes };
  } finally {
    await context.close();
  }
}

function lighthouse(url, name) {
  const bin = path.join(WEB, 'node_modules', '.bin', 'lighthouse');
  const base = path.join(OUT, `lighthouse-${name}`);
  const args = [
    url + '/',
    `--chrome-path=${CHROMIUM}`,
    '--chrome-flags=--headless=new --disable-gpu --no-sandbox --disable-quic',
    '--only-categories=performance',
    '--output=json',
    '--output=html',
    `--output-path=${base}`,
    '--quiet',
  ];
  return run(bin, args, ROOT, path.join(OUT, 'lighthouse.log')).then(() => {
    const report = JSON.parse(fs.readFileSync(`${base}.report.json`, 'utf8'));
    const audit = (id) => report.audits[id] && report.audits[id].numericValue;
    return {
      score: Math.round(report.categories.performance.score * 100),
      firstContentfulPaintMs: audit('first-contentful-paint'),
      largestContentfulPaintMs: audit('largest-contentful-paint'),
      totalBlockingTimeMs: audit('total-blocking-time'),
      speedIndexMs: audit('speed-index'),
      report: path.relative(ROOT, `${base}.report.html`),
    };
  });
}

function fmt(v, digits = 3) {
  if (!Number.isFinite(v)) return '-';
  if (Math.abs(v) >= 1000) return Math.round(v).toLocaleString('en-US');
  return Number(v.toPrecision(digits)).toString();
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const current = {
    name: `this build ${git('rev-parse', '--short=7', 'HEAD')}${git('status', '--porcelain', '--untracked-files=no') ? '+changes' : ''}`,
    bin: path.join(ROOT, 'build', 'native', 'kilowatt'),
    site: path.join(ROOT, 'build', 'web', 'site'),
  };
  for (const f of [current.bin, path.join(current.site, 'kilowatt.wasm')]) {
    if (!fs.existsSync(f)) throw new Error(`${path.relative(ROOT, f)} is missing: build first (make native web)`);
  }
  const base = await baseline(opts.base);
  const sides = [base, current];
  fs.mkdirSync(OUT, { recursive: true });

  let playwright;
  try {
    playwright = require(require.resolve('playwright-core', { paths: [WEB] }));
  } catch {
    throw new Error('playwright-core is not installed: run scripts/setup.sh');
  }
  for (const s of sides) {
    s.server = await startServer(s.bin, s.site);
    s.url = s.server.url;
    const p = await countingProxy(s.server.port);
    s.proxy = p;
  }
  const browser = await playwright.chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
  const raw = Object.fromEntries(sides.map((s) => [s.name, { running: [], still: [], writesRunning: [], writesStill: [], frames: [], firstFrame: [], bytes: [], errors: [] }]));
  try {
    console.log(`bench-web: ${base.name} against ${current.name}, ${opts.rounds} rounds in ${CHROMIUM}`);
    for (let r = 0; r < opts.rounds; r++) {
      // The order of the two flips every round.
      const order = r % 2 ? [...sides].reverse() : sides;
      for (const s of order) {
        const out = raw[s.name];
        for (const [state, record] of [
          ['running', lateGameRecord()],
          ['still', stillRecord()],
        ]) {
          const session = await inGame(browser, s, record);
          try {
            await sleep(1500); // past the first frames' one-off work
            out[state].push(await mainThread(session, opts.window));
            out[state === 'running' ? 'writesRunning' : 'writesStill'].push(await domWrites(session, opts.window / 2));
            if (state === 'running') out.frames.push(await frameCost(session, opts.window));
            out.errors.push(...session.errors);
          } finally {
            await session.context.close();
          }
        }
        out.bytes.push((await coldLoad(browser, s.proxy.url, s.proxy.counter)).bytes);
      }
      process.stdout.write(`  round ${r + 1}/${opts.rounds} done\n`);
    }
    for (let i = 0; i < opts.loads; i++) {
      for (const s of i % 2 ? [...sides].reverse() : sides) raw[s.name].firstFrame.push((await coldLoad(browser, s.url, null)).firstFrameMs);
    }
  } finally {
    await browser.close();
  }
  const lh = {};
  if (opts.lighthouse) {
    for (const [s, name] of [[base, 'baseline'], [current, 'current']]) {
      try {
        lh[s.name] = await lighthouse(s.url, name);
      } catch (e) {
        lh[s.name] = { error: String(e.message || e) };
      }
    }
  }
  for (const s of sides) {
    s.proxy.proxy.close();
    await stopServer(s.server);
  }

  const summary = {};
  for (const s of sides) {
    const o = raw[s.name];
    const m = (list, key) => median(list.map((x) => x[key]));
    summary[s.name] = {
      runningMainThreadSPerS: m(o.running, 'task'),
      runningStyleSPerS: m(o.running, 'style'),
      runningScriptSPerS: m(o.running, 'script'),
      stillMainThreadSPerS: m(o.still, 'task'),
      runningDomWritesPerS: median(o.writesRunning),
      stillDomWritesPerS: median(o.writesStill),
      firstFrameMs: median(o.firstFrame),
      coldLoadBytes: median(o.bytes),
      framesPerS: m(o.frames, 'framesPerSecond'),
      workedFramesPerS: m(o.frames, 'workedFramesPerSecond'),
      frameTickUs: m(o.frames, 'tickUs'),
      frameBatchUs: m(o.frames, 'batchUs'),
      frameDrawUs: m(o.frames, 'drawUs'),
      framePageMsPerS: m(o.frames, 'pageMsPerSecond'),
      lighthouse: lh[s.name] || null,
      pageErrors: [...new Set(o.errors)],
    };
  }
  const b = summary[base.name];
  const c = summary[current.name];
  const ratio = (k) => c[k] / b[k];
  const targets = [
    ['main thread, nine rows running (s per s)', 'runningMainThreadSPerS', 0.1],
    ['main thread, nothing running (s per s)', 'stillMainThreadSPerS', 0.2],
    ['first drawn frame, cold load (ms)', 'firstFrameMs', 0.6],
    ['bytes on a cold load', 'coldLoadBytes', 0.5],
  ];
  const rows = [
    ...targets,
    ['  of it style recalculation, rows running', 'runningStyleSPerS'],
    ['  of it script, rows running', 'runningScriptSPerS'],
    ['DOM writes per s, rows running', 'runningDomWritesPerS'],
    ['DOM writes per s, nothing running', 'stillDomWritesPerS'],
    ['animation frames per s, rows running', 'framesPerS'],
    ['  frames in which the game ticked, per s', 'workedFramesPerS'],
    ['  a worked frame: tick (µs)', 'frameTickUs'],
    ['  a worked frame: batch (µs)', 'frameBatchUs'],
    ['  a worked frame: drawing (µs)', 'frameDrawUs'],
    ['  the page\'s own work (ms per s)', 'framePageMsPerS'],
  ];
  const result = {
    when: new Date().toISOString(),
    chromium: CHROMIUM,
    viewport: PHONE,
    rounds: opts.rounds,
    coldLoads: opts.loads,
    windowSeconds: opts.window,
    baseline: base.name,
    current: current.name,
    medians: summary,
    ratios: Object.fromEntries(rows.map(([, k]) => [k, ratio(k)])),
    targets: Object.fromEntries(targets.map(([, k, t]) => [k, { ratio: ratio(k), atMost: t, met: ratio(k) <= t }])),
    lighthouseTarget: { atLeast: 95, score: c.lighthouse && c.lighthouse.score, met: !!(c.lighthouse && c.lighthouse.score >= 95) },
    raw,
  };

  const file = path.join(OUT, 'perf.json');
  let all = {};
  try {
    all = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch {
    // none yet, or not ours to keep
  }
  all.benchWeb = result;
  fs.writeFileSync(file, JSON.stringify(all, null, 2) + '\n');

  const w = Math.max(...rows.map((r) => r[0].length));
  console.log(`\n${'what'.padEnd(w)}  ${'baseline'.padStart(10)}  ${'this'.padStart(10)}  ratio   target`);
  for (const [label, k, t] of rows) {
    const met = t === undefined ? '' : ratio(k) <= t ? `≤ ${t}  met` : `≤ ${t}  NOT met`;
    console.log(`${label.padEnd(w)}  ${fmt(b[k]).padStart(10)}  ${fmt(c[k]).padStart(10)}  ${fmt(ratio(k), 2).padStart(5)}   ${met}`);
  }
  for (const s of sides) {
    const l = summary[s.name].lighthouse;
    if (!l) continue;
    if (l.error) console.log(`Lighthouse (mobile), ${s.name}: failed: ${l.error}`);
    else
      console.log(
        `Lighthouse (mobile), ${s.name}: performance ${l.score}, FCP ${fmt(l.firstContentfulPaintMs)} ms, LCP ${fmt(l.largestContentfulPaintMs)} ms, TBT ${fmt(l.totalBlockingTimeMs)} ms (${l.report})`,
      );
  }
  if (opts.lighthouse) console.log(`Lighthouse target ≥ 95: ${result.lighthouseTarget.met ? 'met' : 'NOT met'}`);
  for (const s of sides) if (summary[s.name].pageErrors.length) console.log(`page errors, ${s.name}: ${summary[s.name].pageErrors.join(' | ')}`);
  console.log(`\nbench-web: results in ${path.relative(ROOT, file)} (benchWeb)`);
}

main().catch((e) => {
  console.error(`bench-web: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
