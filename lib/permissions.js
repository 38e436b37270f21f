'use strict';
// onPermissionsChange: the app hears when a privacy permission changes. macOS announces a change
// of the accessibility permission ("com.apple.accessibility.api", delivered on the main run
// loop); Input Monitoring and posting events have no announcement, so they are read once a second
// while at least one callback is registered, by a timer that keeps no host alive. Where the host
// does not run the main run loop (a plain Node.js process), the announcement never arrives, and
// the timer reads accessibility too.
const kPollMilliseconds = 1000;

const callbacks = new Set();
let addon = null;
let timer = null;
let last = null;
let announced = false;  // whether the host delivers the announcement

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

function poll() {
  update(announced ? { ...last, ...addon.eventPermissions() } : addon.permissions());
}

function start() {
  last = addon.permissions();
  announced = addon.watchAccessibility(() => {
    if (callbacks.size > 0) update(addon.permissions());
  });
  timer = setInterval(poll, kPollMilliseconds);
  timer.unref();
}

function stop() {
  clearInterval(timer);
  timer = null;
  addon.watchAccessibility(null);
}

// loadAddon() gives the add-on insertion. Returns the unsubscribe function.
function onPermissionsChange(loadAddon, callback) {
  if (typeof callback !== 'function') {
    throw new TypeError('onPermissionsChange(callback): callback must be a function');
  }
  addon = loadAddon();
  // The same function registered twice is two registrations, each undone by its own unsubscribe.
  const entry = (permissions) => callback(permissions);
  callbacks.add(entry);
  if (callbacks.size === 1) start();
  let subscribed = true;
  return function unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    callbacks.delete(entry);
    if (callbacks.size === 0) stop();
  };
}

module.exports = { onPermissionsChange };
