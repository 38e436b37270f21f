'use strict';
// onPermissionsChange: the app hears when a privacy permission changes. macOS announces a change
// of the accessibility permission ("com.apple.accessibility.api", delivered on the main run
// loop); Input Monitoring and posting events have no announcement, so they are read once a second
// while at least one callback is registered, by a timer that keeps no host alive. Where the host
// does not run the main run loop (a plain Node.js process), the announcement never arrives, and
// the timer reads accessibility too.
const { isMainThread } = require('node:worker_threads');

const kPollMilliseconds = 1000;
// The announcement can come before the trust database answers with the new state (peers read it
// again a moment later: ptrinh/viettelex#41), so accessibility is read again after these delays.
const kRereadMilliseconds = [500, 1500];

const callbacks = new Set();
let addon = null;
let timer = null;
let last = null;
let announced = false;  // whether the host delivers the announcement
const rereads = new Set();

function same(a, b) {
  return a.accessibility === b.accessibility && a.inputMonitoring === b.inputMonitoring &&
    a.postEvents === b.postEvents && a.stale === b.stale;
}

function update(now) {
  if (same(now, last)) return;
  last = now;
  for (const callback of [...callbacks]) {
    // Each callback gets its own copy; one that throws does not keep the others from hearing.
    try {
      callback({ ...now });
    } catch (error) {
      process.nextTick(() => { throw error; });
    }
  }
}

// A read that fails (a Node-API failure) ends the following, rather than throw at every tick.
function guarded(read) {
  try {
    update(read());
  } catch (error) {
    callbacks.clear();
    stop();
    process.nextTick(() => { throw error; });
  }
}

function poll() {
  guarded(() => (announced ? { ...last, ...addon.eventPermissions() } : addon.permissions()));
}

function announcement() {
  if (callbacks.size === 0) return;
  guarded(() => addon.permissions());
  for (const delay of kRereadMilliseconds) {
    const reread = setTimeout(() => {
      rereads.delete(reread);
      if (callbacks.size > 0) guarded(() => addon.permissions());
    }, delay);
    reread.unref();
    rereads.add(reread);
  }
}

function start() {
  last = addon.permissions();
  announced = addon.watchAccessibility(announcement);
  timer = setInterval(poll, kPollMilliseconds);
  timer.unref();
}

function stop() {
  clearInterval(timer);
  timer = null;
  for (const reread of rereads) clearTimeout(reread);
  rereads.clear();
  addon.watchAccessibility(null);
}

// loadAddon() gives the add-on insertion. Returns the unsubscribe function.
function onPermissionsChange(loadAddon, callback) {
  if (typeof callback !== 'function') {
    throw new TypeError('onPermissionsChange(callback): callback must be a function');
  }
  // The announcement is delivered to the main thread's run loop, and the watch is the process's.
  if (!isMainThread) {
    throw new Error('onPermissionsChange: call it on the main thread, not in a worker');
  }
  addon = loadAddon();
  // The same function registered twice is two registrations, each undone by its own unsubscribe.
  const entry = (permissions) => callback(permissions);
  if (callbacks.size === 0) start();  // a start that throws registers nothing
  callbacks.add(entry);
  let subscribed = true;
  return function unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    callbacks.delete(entry);
    if (callbacks.size === 0) stop();
  };
}

module.exports = { onPermissionsChange };
