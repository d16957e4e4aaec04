// The site is served as a browser needs it: the page, the game module, the right types.
'use strict';

const http = require('node:http');
const { test, assert } = require('./run-e2e.js');

// Sends a path exactly as written: browsers and fetch() would resolve the dots first.
function rawGet(baseUrl, rawPath) {
  const { hostname, port } = new URL(baseUrl);
  return new Promise((resolve, reject) => {
    const req = http.request({ hostname, port, path: rawPath, method: 'GET' }, (res) => {
      let body = '';
      res.on('data', (c) => (body += c));
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('the page is served at /', async ({ page, url }) => {
  const response = await page.goto(url('/'), { waitUntil: 'load' });
  assert.equal(response.status(), 200);
  assert.match(response.headers()['content-type'], /^text\/html/);
  assert.match(await page.title(), /kilowatt/i);
});

test('the game module is served as WebAssembly and compiles', async ({ open, context }) => {
  const res = await context.request.get('/kilowatt.wasm');
  assert.equal(res.status(), 200);
  assert.equal(res.headers()['content-type'], 'application/wasm');
  assert.equal(res.headers()['cache-control'], 'no-cache');
  const page = await open('/');
  // compileStreaming refuses any other type, as the Emscripten loader's fast path would.
  const imports = await page.evaluate(async () => {
    const mod = await WebAssembly.compileStreaming(fetch('/kilowatt.wasm'));
    return WebAssembly.Module.imports(mod).length;
  });
  assert.ok(imports > 0, 'the module imports its runtime from kilowatt.js');
});

test('the loader is served as JavaScript', async ({ context }) => {
  const res = await context.request.get('/kilowatt.js');
  assert.equal(res.status(), 200);
  assert.match(res.headers()['content-type'], /^text\/javascript/);
  assert.match(await res.text(), /createKilowatt/);
});

test('files outside the site are refused', async ({ baseUrl }) => {
  // The site lives in build/web/site, so its parent holds the web build's CMakeCache.txt.
  for (const p of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/..%2fCMakeCache.txt']) {
    const res = await rawGet(baseUrl, p);
    assert.notEqual(res.status, 200, `${p} was served`);
    assert.doesNotMatch(res.body, /CMAKE_/, `${p} leaked the build cache`);
  }
  assert.equal((await rawGet(baseUrl, '/no-such-file.txt')).status, 404);
});
