'use strict';
// Shows that the check catches what it is for: one declaration at a time is changed in a copy of
// the stand-in headers, and the check must then fail at that header and line.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { checkDeclarations } = require('./compile');
const { kDefaultHeadersDir, root } = require('./generate');
const { displayName } = require('./tools');

// Deliberate changes for selfTest(): the first line of `header` that matches `find` is rewritten.
const kMutations = [
  {
    name: 'an enumerator\'s value',
    header: 'accessibility.h',
    find: /^(\s*kAXErrorCannotComplete\s*=\s*)-25204\b/,
    replace: '$1-25299',
  },
  {
    name: 'a parameter\'s type',
    header: 'core_foundation.h',
    find: /^(\s*)CFIndex(\s+numChars\b)/,
    replace: '$1SInt32$2',
  },
  {
    name: 'a structure field\'s type',
    header: 'core_graphics.h',
    find: /^(\s*)CGFloat(\s+y;)/,
    replace: '$1float$2',
  },
  {
    name: 'a parameter\'s type in CoreServices',
    header: 'text_input_sources.h',
    find: /^(.*)UInt32(\s+keyboardType\b)/,
    replace: '$1UInt16$2',
  },
];

// Changes one declaration at a time in a copy of the headers and checks that the check then
// fails, naming that header and line. Returns an entry a mutation: what was changed
// (`description`; `where`, the original header and line; `file` and `line`, the copy's), whether
// the check failed, whether an error named the changed line, `caught` for both, and the output.
function selfTest({
  sdk, clang, headersDir = kDefaultHeadersDir, root: projectRoot = root, mutations = kMutations,
} = {}) {
  if (!sdk) throw new Error('selfTest needs the SDK folder');
  const original = path.join(path.resolve(projectRoot, headersDir), 'sim');
  const results = [];
  for (const mutation of mutations) {
    const header = path.join(original, mutation.header);
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'sdk-declarations-mutated-'));
    try {
      fs.cpSync(original, path.join(copy, 'sim'), { recursive: true });
      const file = path.join(copy, 'sim', mutation.header);
      const lines = fs.readFileSync(file, 'utf8').split('\n');
      const index = lines.findIndex((line) => mutation.find.test(line));
      if (index < 0) {
        results.push({
          description: `${mutation.name} (nothing in ${mutation.header} matches ${mutation.find})`,
          where: displayName(projectRoot, header), file, line: null,
          failed: false, located: false, caught: false, output: '',
        });
        continue;
      }
      const before = lines[index];
      lines[index] = before.replace(mutation.find, mutation.replace);
      fs.writeFileSync(file, lines.join('\n'));
      const result = checkDeclarations({ sdk, clang, headersDir: copy, root: projectRoot });
      const line = index + 1;
      const located = result.output.split('\n')
        .some((text) => text.startsWith(`${file}:${line}:`) && / error: /.test(text));
      results.push({
        description: `${mutation.name} (${lines[index].trim()})`,
        where: `${displayName(projectRoot, header)}:${line}`, file, line,
        before: before.trim(), after: lines[index].trim(),
        failed: !result.ok, located, caught: !result.ok && located, output: result.output,
      });
    } finally {
      fs.rmSync(copy, { recursive: true, force: true });
    }
  }
  return results;
}

module.exports = { selfTest, mutations: kMutations };
