'use strict';
// Fn on the simulated desktop. Every pelloran that startFnWatcher starts there gets the HID
// stand-in's channel on descriptor 3 and, on it, one keyboard and its consumer control collection;
// pressing a key sends the value of the device that carries it to every watcher still running.
// Internal to lib/: the simulated entry point drives it.
const { triggerKeys } = require('./trigger_keys');
const { kIOReturnNotPermitted } = require('./watcher_error');

// A generic desktop keyboard, which carries Fn and the keys of the keyboard page, and the
// consumer control collection that a keyboard reports its consumer keys in, a device of its own
// for the HID manager's matching.
const kDevices = 'device keyboard 0x1:0x6\ndevice media 0xc:0x1\n';
const kConsumerPage = 0xc;

const channels = new Set();
let nextOpenResult = null;
// Whether the host holds Input Monitoring: without it macOS refuses to open the keyboards
// (kIOReturnNotPermitted), for every watcher until the grant.
let listenPermitted = () => true;
// The process that holds secure event input, 0 for none: every watcher's session says so.
let secureHolder = 0;

const secureLine = () => (secureHolder === 0 ? 'secure off\n' : `secure ${secureHolder}\n`);

// Writes the settings of a new watcher's channel and keeps the channel until the watcher ends.
function attachChannel(stream) {
  const result = nextOpenResult ?? (listenPermitted() ? null : kIOReturnNotPermitted);
  const open = result === null ? '' : `open ${result}\n`;
  nextOpenResult = null;
  stream.on('error', () => channels.delete(stream));  // the watcher has ended
  stream.on('close', () => channels.delete(stream));
  const secure = secureHolder === 0 ? '' : secureLine();
  stream.write(`hidsim 1\n${kDevices}${open}${secure}start\n`);
  channels.add(stream);
}

// A key ("fn" and the other names of lib/trigger_keys.js) goes down or up.
function setKey(key, pressed) {
  const { page, usage } = triggerKeys[key];
  const device = page === kConsumerPage ? 'media' : 'keyboard';
  const value = `value ${device} 0x${page.toString(16)}:0x${usage.toString(16)} ${pressed ? 1 : 0}\n`;
  for (const stream of channels) stream.write(value);
}

// Secure event input changed hands (0: it ended): running watchers hear it in order with Fn.
function setSecureInput(holder) {
  if (holder === secureHolder) return;
  secureHolder = holder;
  for (const stream of channels) stream.write(secureLine());
}

// The next watcher's HID manager fails to open with this result.
function failNextOpen(result) {
  nextOpenResult = result;
}

// The simulated entry tells whether the host holds Input Monitoring.
function setListenPermission(permitted) {
  listenPermitted = permitted;
}

function reset() {
  nextOpenResult = null;
}

module.exports = {
  attachChannel, setKey, setSecureInput, failNextOpen, setListenPermission, reset,
};
