// Offline play: the whole site is kept in one cache per build, named with the build's version.
// The page, the script and the wasm always come from the same build: a new version is fetched
// completely in the background while the old one keeps playing, takes over once it is whole,
// and the next start runs it. Old versions' caches are removed then.
'use strict';

// The build writes the site's version and its file list here (cmake/StampServiceWorker.cmake).
const VERSION = 'dev';
const FILES = ['./', 'page.css', 'page.js', 'qrcode.js', 'kilowatt.js', 'kilowatt.wasm', 'manifest.webmanifest', 'icon.svg', 'icon-maskable.svg'];

const PREFIX = 'kilowatt-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  // All or nothing: a version missing a file must not replace one that works. Each file is
  // asked for with the tag of the copy the browser holds: what the page has just loaded comes
  // back as "not modified", not a second time in full, and anything else from the server.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .catch((e) => caches.delete(CACHE).then(() => Promise.reject(e)))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The game-services API is live data: never from the cache.
  if (url.pathname.startsWith('/api/')) return;
  // The page with any query (?ads=off, ?sw=off...) is the cached page.
  const root = new URL('./', self.location).pathname;
  const navigate = request.mode === 'navigate' && (url.pathname === root || url.pathname === root + 'index.html');
  // Looked up by name: a worker that a newer one replaced must not bring its cache back.
  event.respondWith(
    caches
      .match(navigate ? './' : request, { cacheName: CACHE, ignoreSearch: navigate })
      .then((hit) => hit || fetch(request)),
  );
});
