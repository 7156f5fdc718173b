// Keeps the page for when the network is gone: the page is fetched from the server when it can
// be (so a new version is taken at once) and kept; without a network the kept copy is given.
"use strict";
const cacheName = "selk-page";
const pageUrl = new URL("./", self.registration.scope).href;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) { return cache.add(pageUrl); })
                    .then(function () { return self.skipWaiting(); }));
});
self.addEventListener("activate", function (event) { event.waitUntil(self.clients.claim()); });

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || request.mode !== "navigate") return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      const copy = response.clone();
      caches.open(cacheName).then(function (cache) { return cache.put(pageUrl, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(pageUrl).then(function (kept) { return kept || Response.error(); });
  }));
});
