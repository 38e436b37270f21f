'use strict';
// The keys pelloran can watch, by the name its --key option takes, with the HID usage page and
// usage of each (the simulated desktop's devices report them). Fn is the default.
const triggerKeys = Object.freeze({
  fn: { page: 0xff, usage: 0x3 },                // Apple's vendor top case page, the Fn usage
  'right-option': { page: 0x7, usage: 0xe6 },    // keyboard page, Right Alt
  'right-command': { page: 0x7, usage: 0xe7 },   // keyboard page, Right GUI
  'right-control': { page: 0x7, usage: 0xe4 },   // keyboard page, Right Control
  dictation: { page: 0xc, usage: 0xcf },         // consumer page, Voice Command
  globe: { page: 0xc, usage: 0x29d },            // consumer page, AC Next Keyboard Layout Select
});

const isTriggerKey = (key) => typeof key === 'string' && Object.hasOwn(triggerKeys, key);

// The TypeError for anything that names no key here.
function unknownKeyError(where, key) {
  let shown;
  try {
    shown = JSON.stringify(key) ?? String(key);
  } catch {
    shown = typeof key;
  }
  return new TypeError(`${where}: key must be one of ${Object.keys(triggerKeys).join(', ')} ` +
                       `(got ${shown})`);
}

module.exports = { triggerKeys, isTriggerKey, unknownKeyError };
