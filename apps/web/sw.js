// Offline play: every file of the site is kept in a cache. The network comes first, so a
// new build is picked up at once; the cache answers only when the network cannot.
'use strict';

const CACHE = 'kilowatt-site';
const FILES = [
  './',
  'index.html',
  'style.css',
  'art.js',
  'audio.js',
  'view.js',
  'ads.js',
  'services.js',
  'main.js',
  'kilowatt.js',
  'kilowatt.wasm',
  'manifest.webmanifest',
  'icon.svg',
];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .catch(() => {}) // a partial cache still fills up as the files are fetched
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() =>
        caches.match(request, { ignoreSearch: request.mode === 'navigate' }).then((hit) => hit || Response.error()),
      ),
  );
});
