#!/usr/bin/env node
// Browser end-to-end tests: serves the built site with `kilowatt serve`, drives Chromium
// through playwright-core, runs every tests/*.test.js. Builds nothing.
//
//   node apps/web/tests/run-e2e.js [FILTER...]
//
// A test file registers tests with the `test` exported here:
//
//   const { test, assert } = require('./run-e2e.js');
//   test('the page loads', async ({ open }) => {
//     const page = await open();
//     assert.equal(await page.title(), 'Kilowatt');
//   });
//
// or exports one `async (ctx) => {}`, an array of { name, fn }, or an object of name → fn.
// The site is served with its game-services API (/api/v1, on a database made for the run),
// but a test sees it only with `test(name, fn, { api: true })`: for the others every browser
// context has no network to it, as on a site served without one, so no sign-in asks for a name.
// Each test gets a fresh browser context. ctx: { page, context, browser, baseUrl, url(path),
// open(path), newPage(), pageErrors, consoleMessages, artifacts, log(...) }.
// Environment: KILOWATT_BIN, KILOWATT_SITE, CHROMIUM, E2E_TIMEOUT_MS, E2E_HEADED=1.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');

const registered = [];

function test(name, fn, options = {}) {
  if (typeof name !== 'string' || typeof fn !== 'function') {
    throw new TypeError('test(name, fn[, { timeout }])');
  }
  registered.push({ name, fn, timeout: options.timeout, api: !!options.api });
}

module.exports = { test, assert };

const ROOT = path.resolve(__dirname, '..', '..', '..');
const DEFAULT_TIMEOUT_MS = Number(process.env.E2E_TIMEOUT_MS || 60000);
const CHROMIUM_ARGS = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

function fail(message) {
  console.error(`e2e: ${message}`);
  process.exit(1);
}

function findOnPath(names) {
  const dirs = (process.env.PATH || '').split(path.delimiter).filter(Boolean);
  for (const name of names) {
    for (const dir of dirs) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        if (fs.statSync(candidate).isFile()) return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return findOnPath(['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']);
}

// Starts `kilowatt serve` on a free port and resolves with its address once it is listening.
// Its working folder is a new one, where it keeps the game-services database of this run.
function startServer(bin, site) {
  return new Promise((resolve, reject) => {
    const work = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'kilowatt-e2e-'));
    const child = spawn(bin, ['serve', path.resolve(site), '--port', '0'], {
      cwd: work,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    child.once('exit', () => fs.rmSync(work, { recursive: true, force: true }));
    let out = '';
    let err = '';
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`kilowatt serve printed no address:\n${out}${err}`));
    }, 20000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /served at (http:\/\/\S+?)\/?\s/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ child, baseUrl: m[1], work });
      }
    });
    child.stderr.on('data', (chunk) => {
      err += chunk;
    });
    child.on('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`kilowatt serve exited (${code}):\n${out}${err}`));
    });
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null) return resolve();
    const timer = setTimeout(() => server.child.kill('SIGKILL'), 5000);
    server.child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
    server.child.kill('SIGTERM');
  });
}

// Loads one test file and returns its tests, whichever way it declares them.
function collect(file) {
  const before = registered.length;
  const exported = require(file);
  const tests = registered.splice(before);
  const base = path.basename(file, '.test.js');
  if (typeof exported === 'function') {
    tests.push({ name: base, fn: exported });
  } else if (Array.isArray(exported)) {
    for (const t of exported) tests.push({ name: t.name, fn: t.fn, timeout: t.timeout });
  } else if (exported && exported !== module.exports && typeof exported === 'object') {
    for (const [name, fn] of Object.entries(exported)) {
      if (typeof fn === 'function') tests.push({ name, fn });
    }
  }
  return tests.map((t) => ({ ...t, file: base, full: `${base} › ${t.name}` }));
}

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} timed out after ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function safeName(text) {
  return text.replace(/[^A-Za-z0-9_.-]+/g, '_').slice(0, 120);
}

// No answer from the game-services API, as where the site is served without one.
async function withoutApi(context) {
  await context.route('**/api/v1/**', (route) => route.abort('internetdisconnected'));
  return context;
}

async function runTest(t, realBrowser, baseUrl, artifacts) {
  // The contexts a test opens itself follow the same rule.
  const browser = t.api
    ? realBrowser
    : new Proxy(realBrowser, {
        get(target, key) {
          if (key === 'newContext') return async (...args) => withoutApi(await target.newContext(...args));
          const v = Reflect.get(target, key);
          return typeof v === 'function' ? v.bind(target) : v;
        },
      });
  const context = await browser.newContext({ baseURL: baseUrl });
  const pageErrors = [];
  const consoleMessages = [];
  const watch = (page) => {
    page.on('pageerror', (e) => pageErrors.push(String(e && e.stack ? e.stack : e)));
    page.on('console', (m) => consoleMessages.push(`[${m.type()}] ${m.text()}`));
    return page;
  };
  context.on('page', watch);
  const page = await context.newPage();
  const url = (p = '/') => new URL(p, `${baseUrl}/`).toString();
  const ctx = {
    browser,
    context,
    page,
    baseUrl,
    url,
    artifacts,
    pageErrors,
    consoleMessages,
    async open(p = '/') {
      await page.goto(url(p), { waitUntil: 'load' });
      return page;
    },
    newPage: () => context.newPage(),
    log: (...args) => console.log('    ', ...args),
  };
  const started = Date.now();
  try {
    await withTimeout(Promise.resolve().then(() => t.fn(ctx)), t.timeout || DEFAULT_TIMEOUT_MS, 'test');
    return { ok: true, ms: Date.now() - started };
  } catch (error) {
    let shot = null;
    try {
      shot = path.join(artifacts, `${safeName(t.full)}.png`);
      await withTimeout(page.screenshot({ path: shot, fullPage: true }), 10000, 'screenshot');
    } catch {
      shot = null;
    }
    return { ok: false, ms: Date.now() - started, error, pageErrors, consoleMessages, shot };
  } finally {
    await withTimeout(context.close(), 10000, 'closing the context').catch(() => {});
  }
}

async function main() {
  const filters = process.argv.slice(2);
  const bin = process.env.KILOWATT_BIN || path.join(ROOT, 'build', 'native', 'kilowatt');
  const site = process.env.KILOWATT_SITE || path.join(ROOT, 'build', 'web', 'site');
  if (!fs.existsSync(bin)) fail(`${bin} is missing: build the native version first (make native)`);
  if (!fs.existsSync(site)) fail(`${site} is missing: build the web version first (make web)`);
  const chromium = findChromium();
  if (!chromium) fail('no chromium on PATH (set CHROMIUM to its full path)');

  let playwright;
  try {
    playwright = require('playwright-core');
  } catch {
    fail('playwright-core is not installed: run scripts/setup.sh');
  }

  const dir = __dirname;
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.test.js')).sort();
  let tests = [];
  for (const f of files) tests.push(...collect(path.join(dir, f)));
  if (filters.length) tests = tests.filter((t) => filters.some((f) => t.full.includes(f)));
  if (tests.length === 0) fail(filters.length ? `no test matches ${filters.join(' ')}` : 'no tests found');

  const artifacts = path.join(ROOT, 'build', 'e2e');
  fs.mkdirSync(artifacts, { recursive: true });

  const server = await startServer(bin, site);
  let browser;
  const cleanup = async () => {
    if (browser) await browser.close().catch(() => {});
    await stopServer(server);
  };
  process.once('SIGINT', () => cleanup().then(() => process.exit(130)));

  const results = [];
  try {
    browser = await playwright.chromium.launch({
      executablePath: chromium,
      headless: process.env.E2E_HEADED !== '1',
      args: CHROMIUM_ARGS,
    });
    console.log(`e2e: ${tests.length} tests against ${server.baseUrl} in ${chromium}`);
    for (const t of tests) {
      const r = await runTest(t, browser, server.baseUrl, artifacts);
      results.push({ t, r });
      if (r.ok) {
        console.log(`  ok    ${t.full} (${r.ms} ms)`);
      } else {
        console.log(`  FAIL  ${t.full} (${r.ms} ms)`);
        const detail = (r.error && r.error.stack) || String(r.error);
        console.log(detail.replace(/^/gm, '        '));
        if (r.pageErrors.length) {
          console.log('        page errors:');
          for (const e of r.pageErrors) console.log(e.replace(/^/gm, '          '));
        }
        if (r.consoleMessages.length) {
          console.log('        console (last 20):');
          for (const m of r.consoleMessages.slice(-20)) console.log(`          ${m}`);
        }
        if (r.shot) console.log(`        screenshot: ${path.relative(ROOT, r.shot)}`);
      }
    }
  } finally {
    await cleanup();
  }

  const failed = results.filter((x) => !x.r.ok);
  if (failed.length) {
    console.log('\nfailed:');
    for (const { t } of failed) console.log(`  ${t.full}`);
  }
  console.log(`\ne2e: ${results.length - failed.length} passed, ${failed.length} failed`);
  process.exit(failed.length ? 1 : 0);
}

if (require.main === module) {
  main().catch((e) => {
    console.error(e && e.stack ? e.stack : e);
    process.exit(1);
  });
}
