'use strict';
// Who hears of secure event input changing (onSecureInputChange). Two sources tell it: every
// running Fn watcher's "secureInputOn"/"secureInputOff" lines, at once, since secure input blinds
// the watcher; and, while any callback is registered, a check of insertion.node's secureInput()
// about once a second, which catches what no watcher reports (none running, or a password field
// taking focus, which turns secure input on for its application). macOS posts no notification
// for either. The check's timer never keeps the host alive. A callback hears each change once,
// with the new { enabled, pid }, whichever source saw it first.
const kCheckInterval = 1000;

const callbacks = new Set();
let timer = null;
let last = null;  // the state callbacks last heard of, or found when the first registered
let read = null;  // () => { enabled, pid }, from insertion.node

const same = (a, b) => a.enabled === b.enabled && a.pid === b.pid;

function tell(state) {
  if (callbacks.size === 0 || (last !== null && same(last, state))) return;
  last = state;
  for (const callback of [...callbacks]) {
    try {
      callback({ ...state });
    } catch (error) {
      // One callback's fault neither stops the others nor goes unseen.
      process.nextTick(() => { throw error; });
    }
  }
}

function check() {
  tell(read());
}

// Registers callback; returns the function that unregisters it. The first registration reads the
// state now (loading insertion.node), so that only changes from then on are told.
function subscribe(readState, callback) {
  if (typeof callback !== 'function') {
    throw new TypeError('onSecureInputChange(callback): callback must be a function');
  }
  read = readState;
  if (callbacks.size === 0) {
    last = read();
    timer = setInterval(check, kCheckInterval);
    timer.unref();
  }
  const entry = (state) => callback(state);  // the same function may be registered twice
  callbacks.add(entry);
  let registered = true;
  return function unsubscribe() {
    if (!registered) return;
    registered = false;
    callbacks.delete(entry);
    if (callbacks.size === 0) {
      clearInterval(timer);
      timer = null;
      last = null;
    }
  };
}

// A watcher's line: secure input began or moved ("secureInputOn", with the holder's pid when its
// session names it) or ended ("secureInputOff").
function watcherLine(line) {
  if (line.event === 'secureInputOn') tell({ enabled: true, pid: line.pid ?? null });
  else if (line.event === 'secureInputOff') tell({ enabled: false, pid: null });
}

module.exports = { subscribe, watcherLine };
