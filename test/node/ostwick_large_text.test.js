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
const path = require('node:path');
const v8 = require('node:v8');
const vm = require('node:vm');
const { supportPath, recorder, settle, freshDesktop } = require('./fixtures/ostwick_support');
const { largeTexts } = require('./fixtures/ostwick_large_texts');

const { ostwick, desktop } = require(supportPath);
const fresh = freshDesktop({ ostwick, desktop });
beforeEach(fresh.before);
afterEach(fresh.after);

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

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
    const kept = [];
    for (const [name, value, expected, call] of largeTexts) {
      await t.test(name, async () => {
        const element = focusedElement();
        desktop.setValue(element, value, { notify: false });
        desktop.clearCalls();
        const read = ostwick.getFocusedValue();
        assert.equal(read, expected);
        const expectedCalls = offered && call ? [`${call} external`] : [];
        assert.deepEqual(externalCalls(), expectedCalls);

        const r = recorder();
        ostwick.start(r.callback);
        await settle();
        assert.deepEqual(r.take(), [['value', expected]]);
        ostwick.stop();
        await settle();
        assert.deepEqual(externalCalls(), [...expectedCalls, ...expectedCalls]);
        kept.push([read, expected]);
        // The strings let go meanwhile free their storage; those still held keep theirs.
        gc();
        for (const [string, text] of kept) assert.ok(string === text);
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
