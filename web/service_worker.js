// Keeps the calendar's own files for when the network is gone, and answers for those only: each
// is fetched from the server when it can be (so a new version is taken at once) and kept under
// its own name; without a network the kept copy is given. Every other request goes by.
"use strict";
const cacheName = "selk-page";
const scope = self.registration.scope;
const ownFiles = ["", "index.html", "manifest.webmanifest", "icon-128.png", "icon-256.png", "icon-512.png"]
  .map(function (name) { return new URL(name, scope).href; });

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) { return cache.addAll(ownFiles); })
                    .then(function () { return self.skipWaiting(); }));
});
self.addEventListener("activate", function (event) { event.waitUntil(self.clients.claim()); });

self.addEventListener("fetch", function (event) {
  const request = event.request, url = new URL(request.url);
  url.search = url.hash = "";
  // The page's name with or without index.html is one file, whatever its address asks for.
  const name = url.href === ownFiles[1] ? ownFiles[0] : url.href;
  if (request.method !== "GET" || !ownFiles.includes(name)) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      const copy = response.clone();
      caches.open(cacheName).then(function (cache) { return cache.put(name, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(name).then(function (kept) { return kept || Response.error(); });
  }));
});
