// Offline play: every file of the game is kept in the cache as it is fetched. The network comes first,
// so a new build shows as soon as the page is online; offline the cached copy answers.
const CACHE = 'hospital';
const FILES = ['./', 'index.html', 'loader.js', 'hospital.js', 'hospital.wasm', 'hospital.data', 'hospital.worker.js',
               'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET' || new URL(event.request.url).origin !== location.origin) return;
  event.respondWith(
    fetch(event.request)
      .then(response => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then(cache => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, {ignoreSearch: true})));
});
