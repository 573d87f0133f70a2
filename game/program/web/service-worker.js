// Keeps the game's files for playing offline: they are cached when the worker installs,
// and every request for one of them is answered from the cache first, then from the
// network (whose answer is cached for the next time). The Korean font is cached the first
// time a Korean page fetches it. A new build has a new cache name (made from its files), and
// the old cache goes once the new worker takes over.
const CACHE = 'lattice-leap-@CACHE_VERSION@';
const FILES = [
  './',
@CACHED_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('lattice-leap-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    // The query (?trace=1, ?lang=ko) does not change the file.
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((answer) => {
      if (answer.ok) cache.put(request, answer.clone());
      return answer;
    }))));
});
