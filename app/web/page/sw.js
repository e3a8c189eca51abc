// The offline copy of the game: every file of this build is cached when the worker installs; the
// page is then served from the cache, with or without a network. A new build has a new name here
// (written by the build), so its worker installs beside the old one, takes over and drops the
// old build's cache.
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'floatpark-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('floatpark-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page's address carries the command line: one cached page serves every query.
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
