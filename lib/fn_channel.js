'use strict';
// Fn on the simulated desktop. Every pelloran that startFnWatcher starts there gets the HID
// stand-in's channel on descriptor 3 and, on it, one keyboard; pressing Fn sends that keyboard's
// Fn value to every watcher still running. Internal to lib/: the simulated entry point drives it.
const kKeyboard = 'device keyboard 0x1:0x6';  // a generic desktop keyboard, as pelloran matches
const kFn = '0xff:0x3';                        // Apple's vendor top case page, the Fn usage

const channels = new Set();
let nextOpenResult = null;
// The process that holds secure event input, 0 for none: every watcher's session says so.
let secureHolder = 0;

const secureLine = () => (secureHolder === 0 ? 'secure off\n' : `secure ${secureHolder}\n`);

// Writes the settings of a new watcher's channel and keeps the channel until the watcher ends.
function attachChannel(stream) {
  const open = nextOpenResult === null ? '' : `open ${nextOpenResult}\n`;
  nextOpenResult = null;
  stream.on('error', () => channels.delete(stream));  // the watcher has ended
  stream.on('close', () => channels.delete(stream));
  const secure = secureHolder === 0 ? '' : secureLine();
  stream.write(`hidsim 1\n${kKeyboard}\n${open}${secure}start\n`);
  channels.add(stream);
}

function setFn(pressed) {
  for (const stream of channels) stream.write(`value keyboard ${kFn} ${pressed ? 1 : 0}\n`);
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

function reset() {
  nextOpenResult = null;
}

module.exports = { attachChannel, setFn, setSecureInput, failNextOpen, reset };
