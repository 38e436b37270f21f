'use strict';
// Large texts: from 128 KiB of storage the add-on hands its one copy of a text to V8 as an
// external string, where the host offers node_api_create_external_string_latin1/_utf16 (Node.js
// 18.18, 20.4, 22 and later), and makes the string by copy where it does not or answers that it
// copied (a V8 with its memory sandbox, as in Electron). JavaScript gets the same text in every
// case, through getFocusedValue and "value" events; the host's answers are played by the test
// build's stand-ins for those functions, which trace each call.
const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { once } = require('node:events');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { supportPath, recorder, settle, freshDesktop } = require('./fixtures/ostwick_support');
const { largeTexts } = require('./fixtures/ostwick_large_texts');
const { collectGarbage } = require('./support/collect_garbage');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);


// Whether this Node.js has the external string functions.
function hostOffersExternalStrings() {
  const [major, minor] = process.versions.node.split('.').map(Number);
  return major > 20 || (major === 20 && minor >= 4) || (major === 18 && minor >= 18) ||
    major === 19;
}

function focusedElement() {
  desktop.addApplication({ pid: 7, name: 'Notes' });
  const element = desktop.addElement(7, { value: '' });
  desktop.setFocused(7, element, { notify: false });
  desktop.setFrontmost(7);
  return element;
}

const externalCalls = () => desktop.calls().filter((call) => call.startsWith('node_api_'));

test('large texts reach JavaScript whole, as external strings from 128 KiB where the host has them',
  async (t) => {
    const offered = hostOffersExternalStrings();
    for (const [name, value, expected, call, kept] of largeTexts) {
      await t.test(name, async () => {
        const element = focusedElement();
        desktop.setValue(element, value, { notify: false });
        desktop.clearCalls();
        let read = ostwick.getFocusedValue();
        assert.equal(read, expected);
        const expectedCalls = offered && call ? [`${call} external`] : [];
        assert.deepEqual(externalCalls(), expectedCalls);

        const r = recorder();
        ostwick.start(r.callback);
        await settle();
        let events = r.take();
        assert.deepEqual(events, [['value', expected]]);
        ostwick.stop();
        await settle();
        assert.deepEqual(externalCalls(), [...expectedCalls, ...expectedCalls]);

        // An external string's storage is the platform string's own, which it keeps until it is
        // collected, and which stays whole while other strings are collected; or else the
        // add-on's own copy.
        await collectGarbage();
        assert.equal(desktop.liveObjects().length, kept ? 2 * expectedCalls.length : 0);
        assert.ok(read === expected && events[0][1] === expected);
        read = null;
        events = null;
        await collectGarbage();
        assert.deepEqual(desktop.liveObjects(), []);
      });
    }
  });

// Where the platform gives no immutable copy of a string, or that copy keeps its storage to
// itself, the add-on cannot keep the string: it copies the text once more, as below the size.
const [, , latin1Text] = largeTexts[2]; // 1 MiB each
const [, , utf16Text] = largeTexts[5];
const kUnkept = [
  ['no copy of the string, Latin-1', latin1Text, 'CFStringCreateCopy', {}],
  ['no copy of the string, UTF-16', utf16Text, 'CFStringCreateCopy', {}],
  // The first call reads the string itself, the second its copy.
  ['a copy keeping its eight-bit storage to itself', latin1Text, 'CFStringGetCStringPtr', { skip: 1 }],
  ['a copy keeping its UTF-16 storage to itself', utf16Text, 'CFStringGetCharactersPtr', { skip: 1 }],
];

test('a large text the platform cannot keep is copied, and reaches JavaScript whole', async (t) => {
  for (const [name, value, operation, options] of kUnkept) {
    await t.test(name, async () => {
      const element = focusedElement();
      desktop.setValue(element, value, { notify: false });
      desktop.inject(operation, options);
      const read = ostwick.getFocusedValue();
      desktop.inject(operation, options);
      const r = recorder();
      ostwick.start(r.callback);
      await settle();
      const events = r.take();
      ostwick.stop();
      await settle();
      assert.ok(read === value);
      assert.ok(events.length === 1 && events[0][1] === value);
      assert.deepEqual(desktop.liveObjects(), []);
    });
  }
});

test('a worker that ends gives back the platform strings of the large texts it kept or had queued',
  async (t) => {
    const [, , value] = largeTexts[2];
    const offered = hostOffersExternalStrings();
    // The worker's strings of the text; its add-on holds other objects until it stops.
    const liveTexts = () => desktop.liveObjects().filter((object) => object.startsWith('CFString "Caf'));
    const endings = [
      ['it exits by itself, holding two', async (worker) => {
        assert.equal(liveTexts().length, offered ? 2 : 0);
        worker.postMessage('exit');
      }],
      ['it is terminated, holding two and with a third queued', async (worker, element) => {
        worker.postMessage('block');
        assert.equal((await once(worker, 'message'))[0], 'blocking');
        // A change the blocked worker cannot take: its event waits with the text's string.
        desktop.setValue(element, value);
        desktop.pump();
        assert.equal(liveTexts().length, offered ? 3 : 1);
        await worker.terminate();
      }],
    ];
    for (const [ending, end] of endings) {
      await t.test(ending, async () => {
        const element = focusedElement();
        desktop.setValue(element, value, { notify: false });
        const worker = new Worker(path.join(__dirname, 'fixtures', 'ostwick_large_text_worker.js'));
        const exited = once(worker, 'exit');
        try {
          const [lengths] = await once(worker, 'message');
          assert.deepEqual(lengths, [value.length, value.length]);
          await end(worker, element);
          await exited;
        } finally {
          await worker.terminate();
        }
        await settle();
        assert.deepEqual(liveTexts(), []);
      });
    }
  });

test('where the host answers that it copied, or has no external strings, the text is the same',
  () => {
    const fixture = path.join(__dirname, 'fixtures', 'ostwick_large_text.js');
    const run = (host) => JSON.parse(execFileSync(process.execPath, [fixture, host],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }));
    const everyText = largeTexts.map(([name]) => [name, true]);

    // The first external string answered "copied": the add-on asks no more, in either form.
    const copied = run('copied');
    assert.deepEqual(copied.whole, everyText);
    assert.deepEqual(copied.calls, [`${largeTexts[1][3]} copied`]);

    const absent = run('absent');
    assert.deepEqual(absent.whole, everyText);
    assert.deepEqual(absent.calls, []);
  });
