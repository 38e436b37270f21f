'use strict';
// The README's example of an app's own test of its dictation flow, run as an app runs it: from
// an app's folder with the package installed, by `node --test`, as CommonJS and as an ES module,
// and, with a wrong expectation, as the failing test that someone copying it will write.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { installPackage } = require('./support/installed_package');
const { readmeExample, firstScreenExample, runTest } = require('./support/readme_example');

const { commonJs, esm } = readmeExample();

test("the README's example test passes as CommonJS and as an ES module, in either kind of project", (t) => {
  const cases = [
    { type: 'commonjs', file: 'dictation.test.cjs', source: commonJs },
    { type: 'module', file: 'dictation.test.cjs', source: commonJs },
    { type: 'module', file: 'dictation.test.js', source: esm },
    { type: 'commonjs', file: 'dictation.test.mjs', source: esm },
  ];
  for (const { type, file, source } of cases) {
    const installed = installPackage();
    t.after(installed.remove);
    fs.writeFileSync(path.join(installed.app, 'package.json'), JSON.stringify({ type }));
    fs.writeFileSync(path.join(installed.app, file), source);
    const result = runTest(installed.app, file);
    assert.strictEqual(result.status, 0, `${type} ${file}:\n${result.output}`);
    assert.match(result.stdout, /# pass 2\b/);
  }
});

test("the README's first screen's example test passes as it stands", (t) => {
  const installed = installPackage();
  t.after(installed.remove);
  fs.writeFileSync(path.join(installed.app, 'dictation.test.cjs'), firstScreenExample());
  const result = runTest(installed.app, 'dictation.test.cjs');
  assert.strictEqual(result.status, 0, result.output);
  assert.match(result.stdout, /# pass 1\b/);
});

// What a developer gets wrong first: an expected text, or how many events come.
const kMistakes = [
  {
    name: 'a wrong expected character',
    edit: (source) => source.replace("['value', 'Re: dinner']]);", "['value', 'Re: dinnex']]);"),
    says: [/Re: dinnex/, /Re: dinner/],
  },
  {
    name: 'an event that never comes',
    edit: (source) => source.replace('events.next(2)', 'events.next(3)'),
    says: [/expected 3 more events within 2000 ms, and 2 came: \[\["app","Mail"\],\["value","Re: dinner"\]\]/,
           /Every event seen: \[\["value","Shopping list:"\],/],
  },
];

test("the README's example test, failing, ends within seconds and says what it saw", (t) => {
  for (const mistake of kMistakes) {
    const source = mistake.edit(commonJs);
    assert.notStrictEqual(source, commonJs, mistake.name);
    const installed = installPackage();
    t.after(installed.remove);
    fs.writeFileSync(path.join(installed.app, 'dictation.test.cjs'), source);
    const result = runTest(installed.app, 'dictation.test.cjs');
    assert.strictEqual(result.signal, null, `${mistake.name}: still running after 60 s`);
    assert.strictEqual(result.status, 1, `${mistake.name}:\n${result.output}`);
    assert.match(result.stdout, /# fail 1\b/, mistake.name);
    for (const pattern of mistake.says) assert.match(result.output, pattern, mistake.name);
    assert.ok(result.seconds < 10, `${mistake.name}: ended after ${result.seconds} s`);
  }
});
