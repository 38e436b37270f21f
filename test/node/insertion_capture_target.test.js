'use strict';
// captureTarget() as an app calls it, through the public entry points loaded by name: what has
// keyboard focus, a non-activating panel's field in front of the frontmost application included,
// and null where the desktop cannot say.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { collectGarbage } = require('./support/collect_garbage');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { captureTarget, ostwick } = load('dictation-native');

test.after(installed.remove);

// An editor in front with a note focused, and a launcher whose panel can take the keys.
function scene() {
  desktop.reset();
  const editor = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
  const launcher = desktop.addApplication({
    name: 'Launcher', bundleId: 'com.example.launcher', panel: true,
  });
  const note = editor.addTextField({ value: 'Shopping list: ', selection: { location: 9, length: 5 } });
  const query = launcher.addTextField({ value: '' });
  editor.focus(note, { notify: false });
  launcher.focus(query, { notify: false });
  desktop.setFrontmost(editor);
  return { editor, launcher, note, query };
}

// The target without its opaque element, for comparing.
function described(target) {
  if (target === null) return null;
  const { element, ...rest } = target;
  assert.strictEqual(typeof element, 'object', 'the element is an opaque handle');
  return rest;
}

test('captureTarget names what has keyboard focus, a panel in front of the frontmost app too', () => {
  const { editor, launcher } = scene();
  const cases = [
    {
      what: 'the frontmost application\'s field',
      arrange: () => {},
      expected: {
        pid: editor.pid, bundleId: 'com.example.notes', role: 'AXTextField', subrole: null,
        secure: false, selectedRange: { location: 9, length: 5 },
      },
    },
    {
      what: 'a non-activating panel that took the keys while the editor stays frontmost',
      arrange: () => launcher.takeKeyFocus(),
      expected: {
        pid: launcher.pid, bundleId: 'com.example.launcher', role: 'AXTextField', subrole: null,
        secure: false, selectedRange: { location: 0, length: 0 },
      },
    },
    {
      what: 'the editor activated again, which takes the keys back from the panel',
      arrange: () => editor.activate(),
      expected: {
        pid: editor.pid, bundleId: 'com.example.notes', role: 'AXTextField', subrole: null,
        secure: false, selectedRange: { location: 9, length: 5 },
      },
    },
  ];
  for (const { what, arrange, expected } of cases) {
    arrange();
    assert.deepStrictEqual(described(captureTarget()), expected, what);
  }
  // The frontmost application's own focused element is what ostwick's queries name meanwhile.
  launcher.takeKeyFocus();
  assert.strictEqual(desktop.frontmost(), editor);
  assert.strictEqual(desktop.keyFocus(), launcher);
  assert.strictEqual(ostwick.frontmostBundleId(), 'com.example.notes');
});

test('captureTarget tells a password field', () => {
  const { editor } = scene();
  const password = editor.addTextField({ value: 'hunter2', secure: true });
  editor.focus(password, { notify: false });
  assert.deepStrictEqual(described(captureTarget()), {
    pid: editor.pid, bundleId: 'com.example.notes', role: 'AXTextField',
    subrole: 'AXSecureTextField', secure: true, selectedRange: { location: 7, length: 0 },
  });
});

test('captureTarget gives null where nothing can be named', () => {
  const cases = [
    ['no focused element', ({ editor }) => editor.focus(null, { notify: false })],
    ['no application in front', () => desktop.setFrontmost(null)],
    ['a hung application', ({ editor }) => editor.setResponsive(false)],
    ['no Accessibility permission', () => desktop.setTrusted(false)],
  ];
  for (const [what, arrange] of cases) {
    arrange(scene());
    assert.strictEqual(captureTarget(), null, what);
  }
});

test('a panel that takes the keys gets what is typed, and the frontmost app stays frontmost', () => {
  const { editor, launcher, note, query } = scene();
  launcher.takeKeyFocus();
  assert.strictEqual(ostwick.typeText('weather'), true);
  assert.strictEqual(query.value, 'weather');
  assert.strictEqual(note.value, 'Shopping list: ');
  assert.strictEqual(desktop.frontmost(), editor);
  assert.throws(() => editor.takeKeyFocus(), /non-activating panel/,
    'an application without a panel cannot take the keys without activating');
});

test('captureTarget releases what it holds once the target is collected', async () => {
  scene();
  await collectGarbage();  // the targets of the tests before
  const before = desktop.liveObjects();
  let target = captureTarget();
  assert.notStrictEqual(target, null);
  assert.ok(desktop.liveObjects().length > before.length, 'the target holds its element');
  target = null;
  await collectGarbage();
  assert.deepStrictEqual(desktop.liveObjects(), before);
  assert.deepStrictEqual(desktop.faults(), []);
});

test('the add-on insertion exports its functions and nothing else', () => {
  const { insertion } = require('./support/desktop');
  const names = ['captureTarget', 'keyboardLayout', 'postChord', 'beginInsertion', 'stepInsertion',
    'endInsertion', 'secureInput', 'fnKeyUsage', 'getFocusedContext', 'permissions',
    'eventPermissions', 'requestPermission', 'openPrivacySettings', 'watchAccessibility'];
  assert.deepStrictEqual(Object.keys(insertion), names);
  for (const name of names) assert.strictEqual(insertion[name].name, name);
});
