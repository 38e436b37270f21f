'use strict';
// The kinds of field and application that refuse accessibility text writes, through the public
// simulated entry: whatever clients may set, typing and pasting still edit their fields.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { ostwick, keyCodes, modifiers } = load('dictation-native');

test.after(installed.remove);
test.afterEach(() => assert.deepStrictEqual(desktop.faults(), []));

test('fields that refuse accessibility writes still take typing and paste', async (t) => {
  const kinds = [
    { name: 'an application that ignores text writes', app: { ignoresAccessibilityWrites: true } },
    { name: 'a field whose selected text is not settable', field: { selectedTextSettable: false } },
    { name: 'a web control of such an application',
      app: { ignoresAccessibilityWrites: true }, field: { web: 'control' } },
  ];
  for (const kind of kinds) {
    await t.test(kind.name, () => {
      desktop.reset();
      const app = desktop.addApplication({ name: 'Editor', ...kind.app });
      assert.strictEqual(app.ignoresAccessibilityWrites, kind.app !== undefined);
      const field = app.addTextField({ value: 'to do', ...kind.field });
      app.focus(field, { notify: false });
      desktop.setFrontmost(app);
      assert.strictEqual(ostwick.typeText(': milk'), true);
      desktop.setPasteboard([{ 'public.utf8-plain-text': Buffer.from(', eggs') }]);
      assert.strictEqual(ostwick.postKeyChord(keyCodes.v, modifiers.command), true);
      assert.strictEqual(field.value, 'to do: milk, eggs');
    });
  }
});

test('the options take booleans only', () => {
  desktop.reset();
  assert.throws(() => desktop.addApplication({ ignoresAccessibilityWrites: 'yes' }),
    { name: 'TypeError', message: /ignoresAccessibilityWrites must be a boolean/ });
  const app = desktop.addApplication();
  assert.throws(() => app.addTextField({ selectedTextSettable: 0 }),
    { name: 'TypeError', message: /settable must be a boolean/ });
});
