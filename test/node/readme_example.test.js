'use strict';
// The README's example of an app's own test of its dictation flow, run as an app runs it: from
// an app's folder with the package installed, by `node --test`, as CommonJS and as an ES module,
// and, with a wrong expectation, as the failing test that someone copying it will write.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { installPackage, repository } = require('./support/installed_package');

// The section's first block is the test, the second the imports that begin its ES module form,
// the third a test of insertion for the same file.
function readmeExample() {
  const readme = fs.readFileSync(path.join(repository, 'README.md'), 'utf8');
  const section = readme.slice(readme.indexOf("## Testing your app's dictation flow"));
  const blocks = [...section.matchAll(/```js\n([\s\S]*?)```/g)].map((match) => match[1]);
  assert.ok(blocks.length >= 3, 'the section has the tests and the ES module imports');
  const [dictation, imports, insertion] = blocks;
  const commonJs = `${dictation}\n${insertion}`;
  const requires = /^(?:const .* = require\(.*\);\n)+/m;
  assert.match(commonJs, requires);
  return { commonJs, esm: commonJs.replace(requires, imports) };
}

// Runs `node --test file` in the app; returns its status, output and how long it took.
function runTest(app, file) {
  // A test runner's child reports to its parent runner, not as a runner of its own.
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT;
  const began = Date.now();
  const result = spawnSync(process.execPath, ['--test', file], {
    cwd: app, encoding: 'utf8', timeout: 60000, env,
  });
  return { ...result, seconds: (Date.now() - began) / 1000, output: result.stdout + result.stderr };
}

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
