'use strict';
// insertText() as an app calls it, through the public entry points loaded by name: over kinds of
// application, methods and keyboard layouts, the transcript lands exactly once or the result says
// why not, and the user's pasteboard comes back item for item with nothing of the transcript in
// the clipboard manager's history.
const test = require('node:test');
const assert = require('node:assert');
const { createRequire } = require('node:module');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');

const installed = installPackage();
const load = createRequire(path.join(installed.app, 'index.js'));
const desktop = load('dictation-native/simulated');
const { captureTarget, insertText } = load('dictation-native');

test.after(installed.remove);
test.afterEach(() => assert.deepStrictEqual(desktop.faults(), []));

const kBefore = 'Shopping list:';
const kTranscript = ' milk, eggs';
// What the user copied last: two items, one of them not text.
const kUserCopy = [
  { 'public.utf8-plain-text': 'the user\'s copy', 'public.html': '<i>the user\'s copy</i>' },
  { 'public.png': Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x00, 0xff]) },
];
const asRead = (items) => items.map((item) => Object.fromEntries(
  Object.entries(item).map(([type, data]) => [type, Buffer.from(data)])));

// One application in front with a field focused, its caret at the end, and the user's copy on
// the pasteboard; the clipboard manager has seen that copy once.
function scene({ app = {}, field = {}, layout = 'us' } = {}) {
  desktop.reset();
  desktop.setKeyboardLayout(layout);
  const application = desktop.addApplication({ name: 'Editor', bundleId: 'com.example.editor', ...app });
  const element = application.addTextField({
    value: kBefore, selection: { location: kBefore.length, length: 0 }, ...field,
  });
  application.focus(element, { notify: false });
  desktop.setFrontmost(application);
  desktop.setPasteboard(kUserCopy);
  return { application, element, history: desktop.clipboardHistory().length };
}

// Until a busy application has handled what was posted to it.
async function idle() {
  while (desktop.pendingEventCount() > 0) await new Promise((resolve) => setTimeout(resolve, 5));
}

// The pasteboard holds the user's copy again, and the manager recorded nothing since.
function assertPasteboardBack(history) {
  assert.deepStrictEqual(desktop.pasteboard(), asRead(kUserCopy), 'the user\'s copy is back');
  assert.strictEqual(desktop.clipboardHistory().length, history, 'the manager recorded nothing');
}

const landed = (method) => ({ inserted: true, method, verified: true, reason: null });
const refused = (method, reason) => ({ inserted: false, method, verified: false, reason });
const unconfirmed = (method) => ({ inserted: true, method, verified: false, reason: 'unconfirmed' });

// The methods of the table, as options.
const kMethods = {
  auto: {}, accessibility: { method: 'accessibility' }, paste: { method: 'paste' },
  keys: { method: 'keys' }, 'keys by key code': { method: 'keys', keyCodes: true },
};
const kLayouts = ['us', 'dvorak', 'dvorak-qwerty', 'french', 'german', 'russian'];

// What each kind of application does with each method, on a layout: the result, and the field
// after it: the transcript in it once ('landed'), nothing of it ('unchanged'), or something else
// that the result does not call verified ('other').
const kinds = {
  'an AppKit field': {},
  'Chromium, which takes accessibility writes and ignores them': {
    app: { ignoresAccessibilityWrites: true },
    expect: (method) => ({
      auto: [landed('paste'), 'landed'],
      accessibility: [refused('accessibility', 'ignored'), 'unchanged'],
    })[method],
  },
  'a field whose selected text cannot be set': {
    field: { selectedTextSettable: false },
    expect: (method) => ({
      auto: [landed('paste'), 'landed'],
      accessibility: [refused('accessibility', 'unsupported'), 'unchanged'],
    })[method],
  },
  // Its window shows the remote machine, whose field takes no accessibility write; the stand-in
  // lets the test read it as the remote machine would show it.
  'a remote desktop, which types by key code': {
    app: { readsKeyCodes: true },
    field: { selectedTextSettable: false },
    expect: (method, layout) => ({
      auto: [landed('paste'), 'landed'],
      accessibility: [refused('accessibility', 'unsupported'), 'unchanged'],
      // Each chunk on key code 0 types that key's character.
      keys: [unconfirmed('keys'), 'other'],
      // Russian has no key that types Latin letters: those go on key code 0 too.
      'keys by key code': layout === 'russian' ? [unconfirmed('keys'), 'other'] : undefined,
    })[method],
  },
  'an input method that composes': {
    app: { inputMethod: 'japanese' },
    expect: (method) => ({
      auto: [landed('paste'), 'landed'],
      // Typed text goes into the composition: nothing reaches the field, and the result says so.
      keys: [refused('keys', 'unchanged'), 'unchanged'],
      'keys by key code': [refused('keys', 'unchanged'), 'unchanged'],
    })[method],
  },
  'a busy application, which handles posted events late': {
    app: { eventDelay: 40 },
  },
};

// What a method gives where a kind says nothing of it: the text, seen in the field.
function expected(kind, method, layout) {
  const given = kind.expect?.(method, layout);
  if (given) return given;
  const name = { auto: 'accessibility', 'keys by key code': 'keys' }[method] ?? method;
  return [landed(name), 'landed'];
}

test('the transcript lands once, or the result says why, for kinds × methods × layouts', async () => {
  for (const [name, kind] of Object.entries(kinds)) {
    for (const layout of kLayouts) {
      for (const [method, options] of Object.entries(kMethods)) {
        const what = `${name}, ${method}, ${layout}`;
        const [result, field] = expected(kind, method, layout);
        const { element, history } = scene({ app: kind.app, field: kind.field, layout });
        const target = captureTarget();
        assert.deepStrictEqual(await insertText(kTranscript, { target, settleMs: 150, ...options }),
          result, what);
        if (field === 'landed') assert.strictEqual(element.value, kBefore + kTranscript, what);
        if (field === 'unchanged') assert.strictEqual(element.value, kBefore, what);
        if (field === 'other') assert.notStrictEqual(element.value, kBefore + kTranscript, what);
        await idle();
        assertPasteboardBack(history);
      }
    }
  }
});

test('nothing is inserted where the result says why, and the pasteboard is untouched', async () => {
  const cases = [
    {
      what: 'focus moved to another field after the target was taken',
      arrange: ({ application }) => {
        application.focus(application.addTextField({ value: '' }), { notify: false });
      },
      expected: refused('auto', 'target-moved'),
    },
    {
      what: 'another application came to the front',
      arrange: () => {
        const other = desktop.addApplication({ name: 'Mail' });
        other.focus(other.addTextField({ value: '' }), { notify: false });
        desktop.setFrontmost(other);
      },
      expected: refused('auto', 'target-moved'),
    },
    {
      what: 'the target\'s element went away',
      arrange: ({ element }) => element.remove(),
      expected: refused('auto', 'no-focused-element'),
    },
    {
      what: 'nothing has keyboard focus',
      arrange: () => desktop.setFrontmost(null),
      expected: refused('auto', 'no-focused-element'),
    },
    {
      what: 'no Accessibility permission',
      arrange: () => desktop.setTrusted(false),
      expected: refused('auto', 'not-permitted'),
    },
    {
      what: 'a process holds secure input',
      arrange: () => desktop.setSecureInput(desktop.addApplication({ name: 'Terminal' }), true),
      expected: refused('auto', 'secure-input'),
    },
    {
      what: 'no permission to post events, for a paste',
      arrange: () => desktop.setPostEventAccess(false),
      options: { method: 'paste' },
      expected: refused('paste', 'not-permitted'),
    },
    {
      what: 'no permission to post events, for keys',
      arrange: () => desktop.setPostEventAccess(false),
      options: { method: 'keys' },
      expected: refused('keys', 'not-permitted'),
    },
    {
      what: 'the pasteboard does not take the transcript',
      arrange: () => desktop.inject('writeObjects'),
      options: { method: 'paste' },
      expected: refused('paste', 'pasteboard-failed'),
    },
    {
      what: 'the keyboard events cannot be made',
      arrange: () => desktop.inject('CGEventCreateKeyboardEvent'),
      options: { method: 'keys' },
      expected: refused('keys', 'events-failed'),
    },
  ];
  for (const { what, arrange, options = {}, expected } of cases) {
    const setup = scene();
    const target = captureTarget();
    arrange(setup);
    const result = await insertText(kTranscript, { target, ...options });
    assert.deepStrictEqual(result, expected, what);
    if (what !== 'the target\'s element went away') assert.strictEqual(setup.element.value, kBefore, what);
    assertPasteboardBack(setup.history);
  }
});

test('a password field is refused unless allowed, and then takes the text', async () => {
  for (const method of ['auto', 'accessibility', 'paste', 'keys']) {
    const { element, history } = scene({ field: { secure: true, value: '' } });
    element.selection = { location: 0, length: 0 };
    const target = captureTarget();
    assert.strictEqual(target.secure, true);
    assert.deepStrictEqual(await insertText('hunter2', { target, method }),
      refused(method, 'secure-field'), method);
    assert.strictEqual(element.value, '', method);
    // Its text reads as bullets: the caret that moved past the text is the proof.
    const allowed = await insertText('hunter2', { target, method, allowSecure: true });
    assert.deepStrictEqual(allowed, landed(method === 'auto' ? 'accessibility' : method), method);
    assert.strictEqual(element.value, 'hunter2', method);
    assertPasteboardBack(history);
  }
});

test('insertions run one at a time, in the order asked, each after the last gave the pasteboard back', async () => {
  // A busy application: a paste it has not handled yet must not be overtaken by the next.
  const { element, history } = scene({ app: { eventDelay: 40 } });
  const words = [' one', ' two', ' three', ' four'];
  const methods = ['paste', 'keys', 'paste', 'accessibility'];
  const results = await Promise.all(words.map((word, i) => insertText(word, { method: methods[i] })));
  assert.deepStrictEqual(results, methods.map(landed));
  assert.strictEqual(element.value, kBefore + words.join(''));
  assertPasteboardBack(history);
});

test('a copy the user makes while a paste settles is kept', async () => {
  // A field that shows nothing of its text: the paste cannot be seen, so it settles in full.
  const { application, history } = scene();
  const canvas = application.addElement({ role: 'AXGroup' });
  application.focus(canvas, { notify: false });
  const theirs = [{ 'public.utf8-plain-text': 'copied meanwhile' }];
  const insertion = insertText(kTranscript, { method: 'paste', settleMs: 200 });
  setTimeout(() => desktop.setPasteboard(theirs), 20);
  assert.deepStrictEqual(await insertion,
    { inserted: true, method: 'paste', verified: false, reason: 'unconfirmed' });
  assert.deepStrictEqual(desktop.pasteboard(), asRead(theirs));
  assert.deepStrictEqual(desktop.clipboardHistory().slice(history), [asRead(theirs)],
    'the manager saw the user\'s copy and nothing of the transcript');
});

test('keys go in chunks of the size asked, with a pair never split, and stop where focus moved', async () => {
  const { element } = scene();
  desktop.setRecording(true);
  const text = ' a😀b';
  assert.deepStrictEqual(await insertText(text, { method: 'keys', chunkSize: 1 }), landed('keys'));
  const downs = desktop.keyboardEvents().filter((event) => event.keyDown);
  assert.deepStrictEqual(downs.map((event) => String.fromCharCode(...event.units)), [' ', 'a', '😀', 'b']);
  assert.strictEqual(element.value, kBefore + text);

  // With a delay between events, a click elsewhere stops the typing there.
  const { application } = scene();
  const other = application.addTextField({ value: '' });
  const slow = insertText('abcdef', { method: 'keys', chunkSize: 1, delayMs: 30 });
  setTimeout(() => application.focus(other, { notify: false }), 45);
  assert.deepStrictEqual(await slow,
    { inserted: true, method: 'keys', verified: false, reason: 'target-moved' },
    'part of it was typed before focus moved');
  assert.strictEqual(other.value, '', 'nothing went to the field clicked');
  desktop.setRecording(false);
});

test('arguments of the wrong kind reject with a TypeError, before anything is done', async () => {
  scene();
  const cases = [
    [42, undefined],
    ['text', 'paste'],
    ['text', { method: 'type' }],
    ['text', { target: {} }],
    ['text', { target: { pid: 1, element: {} } }],
    ['text', { allowSecure: 'yes' }],
    ['text', { settleMs: -1 }],
    ['text', { settleMs: Infinity }],
    ['text', { delayMs: '5' }],
    ['text', { chunkSize: 0 }],
    ['text', { chunkSize: 21 }],
    ['text', { chunkSize: 2.5 }],
    ['text', { keyCodes: 1 }],
  ];
  for (const [text, options] of cases) {
    await assert.rejects(insertText(text, options), TypeError, JSON.stringify([text, options]));
  }
  assert.deepStrictEqual(desktop.pasteboard(), asRead(kUserCopy));
});

test('an application that does not answer the write, or is slower than the settle time', async () => {
  // No answer: nothing else is tried (it may still apply the write), and nothing shows.
  let { element, history } = scene();
  desktop.inject('AXUIElementSetAttributeValue', { attribute: 'AXSelectedText' });
  assert.deepStrictEqual(await insertText(kTranscript, { settleMs: 50 }),
    refused('accessibility', 'no-answer'));
  assert.strictEqual(element.value, kBefore);
  assertPasteboardBack(history);

  // No permission, said by the write itself.
  ({ element, history } = scene());
  desktop.inject('AXUIElementSetAttributeValue', { attribute: 'AXSelectedText', result: -25211 });
  assert.deepStrictEqual(await insertText(kTranscript, { method: 'accessibility' }),
    refused('accessibility', 'not-permitted'));

  // Busier than the settle time: while the field shows nothing new, the pasteboard stays lent,
  // so the application pastes the transcript and not the user's copy.
  ({ element, history } = scene({ app: { eventDelay: 250 } }));
  assert.deepStrictEqual(await insertText(kTranscript, { method: 'paste', settleMs: 100 }),
    landed('paste'));
  assert.strictEqual(element.value, kBefore + kTranscript);
  assertPasteboardBack(history);
});

test('focus that moves while an ignored write is waited for stops the paste that would follow', async () => {
  const { application, element, history } = scene({ app: { ignoresAccessibilityWrites: true } });
  const other = application.addTextField({ value: '' });
  const target = captureTarget();
  const insertion = insertText(kTranscript, { target });
  setTimeout(() => application.focus(other, { notify: false }), 30);
  assert.deepStrictEqual(await insertion, refused('accessibility', 'target-moved'));
  assert.strictEqual(element.value, kBefore);
  assert.strictEqual(other.value, '');
  assertPasteboardBack(history);
});

test('a selection is replaced, a new line goes on the Return key, and empty text inserts nothing', async () => {
  for (const [method, options] of Object.entries(kMethods)) {
    const { element } = scene({ field: { selection: { location: 0, length: 8 } } });
    assert.deepStrictEqual(await insertText('Grocery', options), expected({}, method)[0], method);
    assert.strictEqual(element.value, 'Grocery list:', method);
  }
  // A remote desktop reads the key: the new line must be Return's, not key code 0's "a".
  const { element } = scene({ app: { readsKeyCodes: true } });
  assert.deepStrictEqual(await insertText(' milk\neggs', { method: 'keys', keyCodes: true }),
    landed('keys'));
  assert.strictEqual(element.value, `${kBefore} milk\neggs`);

  const empty = scene();
  assert.deepStrictEqual(await insertText('', { method: 'paste' }), landed('paste'));
  assert.strictEqual(empty.element.value, kBefore);
  assertPasteboardBack(empty.history);
});

test('a host that exits in the middle of a paste gives the user\'s pasteboard back first', () => {
  // The stand-in's pasteboard lives in the host: the host says at its exit what it holds.
  const script = `
    const desktop = require('dictation-native/simulated');
    const { insertText } = require('dictation-native');
    desktop.reset();
    const app = desktop.addApplication({ name: 'Editor' });
    app.focus(app.addElement({ role: 'AXGroup' }), { notify: false });
    desktop.setFrontmost(app);
    desktop.setPasteboard([{ 'public.utf8-plain-text': 'mine' }]);
    insertText('transcript', { method: 'paste', settleMs: 5000 });
    setTimeout(() => {
      process.on('exit', () => {
        const held = desktop.pasteboard().map((item) => item['public.utf8-plain-text'].toString());
        process.stdout.write(JSON.stringify(held));
      });
      process.exit(0);
    }, 50);
  `;
  const file = path.join(installed.app, 'exits_mid_paste.js');
  require('node:fs').writeFileSync(file, script);
  const run = require('node:child_process').spawnSync(process.execPath, [file], {
    cwd: installed.app, encoding: 'utf8', timeout: 20000,
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(run.stdout, JSON.stringify(['mine']));
});
