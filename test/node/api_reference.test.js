'use strict';
// docs/api.md against the type declarations of both entry points: every exported name has its
// entry, every member and every value of a union its line, and the reference names nothing that
// is not declared. No build needed.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { compareReference } = require('./support/api_reference');

const root = path.join(__dirname, '..', '..');
const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');

const reference = read('docs/api.md');
const entries = [
  { entry: 'dictation-native', file: 'lib/index.d.ts', source: read('lib/index.d.ts') },
  { entry: 'dictation-native/simulated', file: 'lib/simulated.d.ts',
    source: read('lib/simulated.d.ts') },
];

test('docs/api.md names exactly what lib/index.d.ts and lib/simulated.d.ts declare', () => {
  assert.deepStrictEqual(compareReference(reference, entries), []);
});

// Each fault made in a copy of the reference, or of a declaration file, and the problem that
// must be reported for it.
function changed(text, from, to) {
  assert.ok(text.includes(from), `the reference no longer holds ${JSON.stringify(from)}`);
  return text.replace(from, to);
}

const withSource = (file, source) =>
  entries.map((each) => (each.file === file ? { ...each, source } : each));

const faults = [
  {
    name: 'a function left out',
    markdown: () => changed(reference, '#### `fnKeyUsage()`\n', ''),
    expected: /dictation-native: `fnKeyUsage`, declared in lib\/index\.d\.ts, has no entry/,
  },
  {
    name: 'an entry for a name that is not exported',
    markdown: () => changed(reference, '#### `isSimulated`\n',
                            '#### `isSimulated`\n\n#### `startDictation()`\n'),
    expected: /the entry `startDictation` names nothing that lib\/index\.d\.ts exports/,
  },
  {
    name: 'a reason left out',
    markdown: () => changed(reference, /\| `"unconfirmed"` \|[^\n]*\n/.exec(reference)?.[0] ?? '-', ''),
    expected: /under "`InsertionReason`": the value `unconfirmed` is not documented/,
  },
  {
    name: 'an option that does not exist',
    markdown: () => changed(reference, '| `chunkSize` |', '| `retries` | 0 | any | x |\n| `chunkSize` |'),
    expected: /under "`InsertionOptions`": the member `retries` is not declared/,
  },
  {
    name: 'a member of the simulated desktop left out',
    markdown: () => changed(reference, /\| `pump\(\)` \|[^\n]*\n/.exec(reference)?.[0] ?? '-', ''),
    expected: /dictation-native\/simulated, under "`desktop` \(`SimulatedDesktop`\)": the member `pump` is not documented/,
  },
  {
    name: 'a member of the simulated desktop that does not exist',
    markdown: () => changed(reference, '| `pump()` |', '| `pressEscape()` | x |\n| `pump()` |'),
    expected: /the member `pressEscape` is not declared/,
  },
  {
    name: 'one of ostwick\'s functions left out',
    markdown: () => changed(reference, '##### `ostwick.typeText(text)`\n', ''),
    expected: /under "`ostwick` \(`Ostwick`\)": the member `typeText` is not documented/,
  },
  {
    name: 'a declared function whose entry is a placeholder',
    markdown: () => reference.replace(/(#### `getFocusedContext\(options\)`\n)[\s\S]*?(?=\n#### )/,
      '$1\nTODO: document it.\n'),
    expected: /`getFocusedContext` is declared in lib\/index\.d\.ts, but its entry is still a placeholder/,
  },
  {
    name: 'a type added to the simulated desktop\'s namespace',
    entries: () => withSource('lib/simulated.d.ts', changed(entries[1].source,
      'export interface TextRange {', 'export type Clock = number;\n  export interface TextRange {')),
    expected: /dictation-native\/simulated: `Clock`, declared in lib\/simulated\.d\.ts, has no entry/,
  },
];

test('a reference that disagrees with the declarations is caught, and the problem named', () => {
  for (const fault of faults) {
    const problems = compareReference(fault.markdown?.() ?? reference, fault.entries?.() ?? entries);
    assert.ok(problems.some((problem) => fault.expected.test(problem)),
              `${fault.name}: ${JSON.stringify(problems)}`);
  }
});
