'use strict';
// secureInput(), onSecureInputChange() and fnKeyUsage() through the public simulated entry: who
// holds secure event input and when that changes, and what macOS does on a lone Fn press, from
// the preferences that System Settings writes.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { fnKeyUsage, onSecureInputChange, secureInput, startFnWatcher } = load('dictation-native');

test.after(installed.remove);
test.beforeEach(() => desktop.reset());
test.afterEach(() => assert.deepStrictEqual(desktop.faults(), []));

// The changes one callback hears, and a way to wait for the n-th.
function hearChanges(t) {
  const changes = [];
  let wake = () => {};
  const unsubscribe = onSecureInputChange((state) => {
    changes.push(state);
    wake();
  });
  t.after(unsubscribe);
  const heard = (count) => new Promise((resolve) => {
    const check = () => (changes.length >= count ? resolve() : (wake = check));
    check();
  });
  return { changes, heard, unsubscribe };
}

test('secureInput() says who holds secure event input, and null when the session does not say', () => {
  assert.deepStrictEqual(secureInput(), { enabled: false, pid: null });
  desktop.setSecureInput(4242, true);
  assert.deepStrictEqual(secureInput(), { enabled: true, pid: 4242 });
  // A second process asks too: the session still names the first.
  desktop.setSecureInput(5151, true);
  assert.deepStrictEqual(secureInput(), { enabled: true, pid: 4242 });
  desktop.inject('CGSessionCopyCurrentDictionary');
  assert.deepStrictEqual(secureInput(), { enabled: true, pid: null });
  desktop.setSecureInput(4242, false);
  desktop.setSecureInput(5151, false);
  assert.deepStrictEqual(secureInput(), { enabled: false, pid: null });
  // A password field focused in the front application turns it on for that application.
  const site = desktop.addApplication({ name: 'Bank' });
  const password = site.addTextField({ secure: true });
  desktop.setFrontmost(site);
  site.focus(password);
  assert.deepStrictEqual(secureInput(), { enabled: true, pid: site.pid });
  site.focus(site.addTextField());
  assert.deepStrictEqual(secureInput(), { enabled: false, pid: null });
});

test('without a watcher, a password field taking focus is told, and so is its end', { timeout: 20000 }, async (t) => {
  const site = desktop.addApplication({ name: 'Bank' });
  const login = site.addTextField();
  const password = site.addTextField({ secure: true });
  desktop.setFrontmost(site);
  site.focus(login);
  // The host's own work keeps it running, as an Electron app's does: the check never does.
  const host = setInterval(() => {}, 60000);
  t.after(() => clearInterval(host));
  const { changes, heard } = hearChanges(t);
  site.focus(password);
  await heard(1);
  site.focus(login);
  await heard(2);
  assert.deepStrictEqual(changes, [{ enabled: true, pid: site.pid }, { enabled: false, pid: null }]);
});

test('secure input starting while Fn is held reaches the callback before the watcher ends the press', { timeout: 20000 }, async (t) => {
  const lines = [];
  const { changes, heard, unsubscribe } = hearChanges(t);
  const heardAtLine = [];
  let wake = () => {};
  const watcher = startFnWatcher((event, line) => {
    lines.push(line);
    heardAtLine.push(changes.length);
    wake();
  });
  t.after(() => watcher.stop());
  const seen = (event) => new Promise((resolve) => {
    const check = () => (lines.some((line) => line.event === event) ? resolve() : (wake = check));
    check();
  });
  await seen('ready');
  desktop.pressFn();
  await seen('fnDown');
  desktop.setSecureInput(4242, true);
  await seen('fnUp');
  assert.deepStrictEqual(lines.map((line) => line.event),
    ['ready', 'fnDown', 'secureInputOn', 'fnUp']);
  // Heard once, from the watcher's line, before the watcher's own callback had it.
  assert.deepStrictEqual(heardAtLine, [0, 0, 1, 1]);
  assert.deepStrictEqual(changes, [{ enabled: true, pid: 4242 }]);
  // It passes to another process that asked too.
  desktop.setSecureInput(5151, true);
  desktop.setSecureInput(4242, false);
  await heard(2);
  assert.deepStrictEqual(changes[1], { enabled: true, pid: 5151 });
  // After unsubscribing nothing more is told.
  unsubscribe();
  unsubscribe();
  desktop.setSecureInput(5151, false);
  await seen('secureInputOff');
  assert.strictEqual(changes.length, 2);
});

test('onSecureInputChange takes a function only', () => {
  assert.throws(() => onSecureInputChange('not a function'), TypeError);
});

const kHIToolbox = 'com.apple.HIToolbox';
const kGlobal = 'kCFPreferencesAnyApplication';

test('fnKeyUsage() reads "Press 🌐 key to" from AppleFnUsageType', () => {
  // Never set, as on an account where nobody changed it: the Mac's default applies.
  assert.deepStrictEqual(fnKeyUsage(), { action: 'unknown', value: null, remapped: false });
  const cases = [
    [0, 'none'], [1, 'input-source'], [2, 'emoji'], [3, 'dictation'], [7, 'unknown'],
  ];
  for (const [value, action] of cases) {
    desktop.setPreference(kHIToolbox, 'AppleFnUsageType', value);
    assert.deepStrictEqual(fnKeyUsage(), { action, value, remapped: false }, `value ${value}`);
  }
  // Not a number: as if never set.
  desktop.setPreference(kHIToolbox, 'AppleFnUsageType', 'emoji');
  assert.deepStrictEqual(fnKeyUsage(), { action: 'unknown', value: null, remapped: false });
  // The global domain stands in for a domain without the key, as CFPreferencesCopyAppValue
  // searches it.
  desktop.setPreference(kHIToolbox, 'AppleFnUsageType', null);
  desktop.setPreference(kGlobal, 'AppleFnUsageType', 0);
  assert.strictEqual(fnKeyUsage().action, 'none');
});

test('fnKeyUsage() says when a keyboard sends Fn to No Action', () => {
  desktop.setPreference(kHIToolbox, 'AppleFnUsageType', 2);
  const keyboard = 'com.apple.keyboard.modifiermapping.1452-834-0';
  const map = (pairs, options = { currentHost: true }) => desktop.setPreference(kGlobal, keyboard,
    pairs.map(([src, dst]) => ({ HIDKeyboardModifierMappingSrc: src,
      HIDKeyboardModifierMappingDst: dst })), options);
  const capsLock = 0x700000039;
  const control = 0x7000000E0;
  const cases = [
    // Fn as the top case page names it, as Apple's vendor keyboard page does, as the old
    // modifier numbers do; No Action as the keyboard page's "no event" and as the old -1.
    [[[0xFF00000003, 0x700000000]], true],
    [[[0xFF0100000003, 0x700000000]], true],
    [[[capsLock, control], [7, -1]], true],
    [[[0xFF00000003, -1]], true],
    // Fn to another key, or another key to No Action: Fn still does what it does.
    [[[0xFF00000003, control]], false],
    [[[capsLock, 0x700000000]], false],
    [[], false],
  ];
  for (const [pairs, remapped] of cases) {
    map(pairs);
    assert.deepStrictEqual(fnKeyUsage(), { action: 'emoji', value: 2, remapped },
      JSON.stringify(pairs));
  }
  // Only this host's level holds the keyboards' mappings, and only under their own keys.
  map([[0xFF00000003, -1]], { currentHost: false });
  desktop.setPreference(kGlobal, 'com.apple.keyboard.other', [
    { HIDKeyboardModifierMappingSrc: 0xFF00000003, HIDKeyboardModifierMappingDst: -1 }],
  { currentHost: true });
  map([]);
  assert.strictEqual(fnKeyUsage().remapped, false);
  desktop.setPreference(kGlobal, 'com.apple.keyboard.modifiermapping.1133-50475-0',
    [{ HIDKeyboardModifierMappingSrc: 0xFF00000003, HIDKeyboardModifierMappingDst: -1 }],
    { currentHost: true });
  assert.strictEqual(fnKeyUsage().remapped, true);
  assert.deepStrictEqual(desktop.liveObjects(), []);
});
