'use strict';
// The loader check must tell a slice that is not fit to ship. Each case relinks one slice of
// one deliverable from its build's own link command with one thing wrong, merges it with the good
// other slice, and the check must then fail on that slice with that problem.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { inspectMacosBinaries } = require('./loader-check');
const { mergeSlices } = require('./prebuild');

// Where each deliverable is linked from in a build folder, and its link command there.
const kLinkCommands = {
  pelloran: { dir: path.join('native', 'pelloran'), target: 'pelloran' },
  'ostwick.node': { dir: path.join('native', 'ostwick'), target: 'ostwick' },
  'insertion.node': { dir: path.join('native', 'insertion'), target: 'insertion' },
};

// An add-on piece that calls libuv directly: Node.js exports it, Electron's host need not.
const kForeignCall = 'void uv_stop(void*);\n' +
  '__attribute__((used, visibility("hidden"))) void stop_loop(void* loop) { uv_stop(loop); }\n';

const kCases = [
  {
    what: 'an arm64 slice linked with -no_adhoc_codesign',
    arch: 'arm64', name: 'pelloran', extra: () => ['-Wl,-no_adhoc_codesign'],
    expect: /\(arm64\): error: has no code signature/,
  },
  {
    what: 'an x86_64 slice for macOS 12, which leaves out macOS 11',
    arch: 'x86_64', name: 'ostwick.node', extra: () => ['-mmacosx-version-min=12.0'],
    expect: /\(x86_64\): error: asks for macOS 12\.0 or later, not 11\.0/,
  },
  {
    what: 'an arm64 slice of insertion.node for macOS 12, which leaves out macOS 11',
    arch: 'arm64', name: 'insertion.node', extra: () => ['-mmacosx-version-min=12.0'],
    expect: /insertion\.node \(arm64\): error: asks for macOS 12\.0 or later, not 11\.0/,
  },
  {
    what: 'an arm64 slice that calls uv_stop, found in whatever the process has loaded',
    arch: 'arm64', name: 'ostwick.node',
    extra: ({ clang, sdk, dir }) => {
      const source = path.join(dir, 'foreign_call.c');
      const object = path.join(dir, 'foreign_call.o');
      fs.writeFileSync(source, kForeignCall);
      execFileSync(clang, ['-x', 'c', '--target=arm64-apple-macos11', '-isysroot', sdk, '-c', source,
        '-o', object]);
      return [object];
    },
    expect: /\(arm64\): error: looks _uv_stop up in whatever the process has loaded/,
  },
];

const quoted = (text) => `'${text.replace(/'/g, "'\\''")}'`;

// Relinks `name` of the build at `out` (its parent holds the link commands) with `extra` added
// last, where it wins over what the build gave, into `output`.
function relink(out, name, extra, output) {
  const { dir: relative, target: cmakeTarget } = kLinkCommands[name];
  const dir = path.join(path.dirname(out), relative);
  const commandFile = path.join(dir, 'CMakeFiles', `${cmakeTarget}.dir`, 'link.txt');
  const command = fs.readFileSync(commandFile, 'utf8').trim();
  const target = ` -o ../../out/${name} `;
  if (!command.includes(target)) throw new Error(`${commandFile}: no ${target.trim()}`);
  const changed = command.replace(target, ` -o ${quoted(output)} `);
  execFileSync('sh', ['-c', `${changed} ${extra.map(quoted).join(' ')}`], {
    cwd: dir, stdio: 'pipe',
  });
}

// Runs every case against the builds in `slices` (architecture -> out folder). Returns one
// entry a case: what was broken, whether the check caught it (on that slice alone), the line
// that tells it (`shown`), and every problem it reported.
function checkBrokenSlices({ slices, sdk, clang, scratch }) {
  const results = [];
  for (const entry of kCases) {
    const dir = path.join(scratch, `${entry.arch}-${entry.name}`);
    fs.rmSync(dir, { recursive: true, force: true });
    const broken = path.join(dir, entry.arch);
    fs.mkdirSync(broken, { recursive: true });
    // The other deliverable of the broken architecture stays as built.
    const built = slices[entry.arch];
    for (const name of Object.keys(kLinkCommands)) {
      if (name !== entry.name) fs.copyFileSync(path.join(built, name), path.join(broken, name));
    }
    relink(built, entry.name, entry.extra({ clang, sdk, dir }), path.join(broken, entry.name));
    const universal = path.join(dir, 'universal');
    mergeSlices({ ...slices, [entry.arch]: broken }, universal);
    const { problems } = inspectMacosBinaries(universal);
    const file = path.join(universal, entry.name);
    const shown = problems.find((line) => line.startsWith(file) && entry.expect.test(line));
    const caught = shown !== undefined &&
      problems.every((line) => line.startsWith(`${file} (${entry.arch})`));
    results.push({ what: entry.what, caught, shown, problems });
  }
  return results;
}

module.exports = { checkBrokenSlices };
