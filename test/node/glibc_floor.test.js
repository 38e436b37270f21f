'use strict';
// The Linux prebuilds load on glibc 2.28 and later: the check that reads each binary's ELF
// rejects what a loader with glibc 2.28 would refuse (a program linked against this machine's
// newer glibc, one that needs the machine's C++ runtime, one of another architecture), and a
// program built as the prebuilds are (cmake/toolchains/linux.cmake) passes it, for x64 and arm64,
// and runs here with the stand-ins for what glibc 2.30 and later added.
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { compareVersions, inspectLinuxBinary } = require('../../scripts/linux/glibc-check');

const repository = path.join(__dirname, '..', '..');
const fixture = path.join(__dirname, 'fixtures', 'glibc_floor');
const toolchain = path.join(repository, 'cmake', 'toolchains', 'linux.cmake');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-glibc-'));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// Builds the probe program; `arch` (x86_64 or aarch64) builds it as the prebuilds are, without it
// it is linked as this machine links by default. Returns the program's path.
function buildProbe(name, arch) {
  const dir = path.join(scratch, name);
  const pinned = arch ? [`-DCMAKE_TOOLCHAIN_FILE=${toolchain}`, `-DLINUX_ARCH=${arch}`] : [];
  execFileSync('cmake', ['-S', fixture, '-B', dir, '-DCMAKE_BUILD_TYPE=Release',
    `-DDICTATION_ROOT=${repository}`, ...pinned], { stdio: 'pipe' });
  execFileSync('cmake', ['--build', dir], { stdio: 'pipe' });
  return path.join(dir, 'probe');
}

const machine = { x64: 'x86_64', arm64: 'aarch64' }[process.arch];
const onLinux = process.platform === 'linux' && machine !== undefined
  ? {} : { skip: 'the Linux prebuilds are built on Linux x64 or arm64' };

test('versions compare by their numbers', () => {
  for (const [a, b, expected] of [
    ['2.28', '2.28', 0], ['2.3', '2.28', -1], ['2.34', '2.28', 1], ['2.2.5', '2.3', -1],
    ['2.28.1', '2.28', 1], ['3', '2.99', 1],
  ]) {
    assert.strictEqual(compareVersions(a, b), expected, `${a} vs ${b}`);
  }
});

test('the check rejects a program linked against this glibc and its C++ runtime', onLinux, () => {
  const problems = inspectLinuxBinary(buildProbe('newer'), { machine, name: 'probe' }).problems;
  // glibc 2.34's program start, which every program built here calls.
  assert.ok(problems.some((line) => /^probe: error: needs GLIBC_2\.34 of libc\.so\.6 \(.*\b__libc_start_main\b.*\), newer than glibc 2\.28$/.test(line)),
            problems.join('\n'));
  assert.ok(problems.includes("probe: error: needs libstdc++.so.6, which is not glibc's"),
            problems.join('\n'));
  assert.ok(problems.some((line) => /^probe: error: needs GLIBCXX_[\d.]+ of libstdc\+\+\.so\.6 .*, but the C\+\+ runtime is linked in$/.test(line)),
            problems.join('\n'));
  // A floor below what the binary needs catches the older versions too.
  const older = inspectLinuxBinary(buildProbe('newer'), { machine, name: 'probe', floor: '2.1' });
  assert.ok(older.problems.some((line) => /needs GLIBC_2\.2\.5 of libc\.so\.6|needs GLIBC_2\.17 of libc\.so\.6/.test(line)),
            older.problems.join('\n'));
});

test('the check rejects a library that needs a glibc marker without a release number', onLinux, () => {
  // Packed relative relocations make the linker ask for GLIBC_ABI_DT_RELR, which glibc 2.36 added
  // and an older loader refuses ("version `GLIBC_ABI_DT_RELR' not found").
  const source = path.join(scratch, 'relr.c');
  fs.writeFileSync(source, '#include <string.h>\nint x; int* p = &x; const char* s = "ab";\n' +
    'unsigned long get(void) { return strlen(s) + (unsigned long)*p; }\n');
  const library = path.join(scratch, 'librelr.so');
  execFileSync('cc', ['-shared', '-fPIC', '-Wl,-z,pack-relative-relocs', source, '-o', library], { stdio: 'pipe' });
  assert.deepStrictEqual(inspectLinuxBinary(library, { machine, name: 'librelr.so' }).problems,
    ['librelr.so: error: needs GLIBC_ABI_DT_RELR of libc.so.6, which glibc 2.28 does not have']);
});

test('the check rejects what is not an ELF file of the architecture', onLinux, () => {
  const text = path.join(scratch, 'text.node');
  fs.writeFileSync(text, 'not a shared object\n');
  const other = machine === 'x86_64' ? 'aarch64' : 'x86_64';
  const cases = [
    [text, machine, ['text.node: error: not an ELF file']],
    [path.join(scratch, 'missing.node'), machine, ['missing.node: error: missing']],
    [process.execPath, other, [`node: error: built for ${machine}, not ${other}`]],
  ];
  for (const [file, expectedMachine, expected] of cases) {
    const found = inspectLinuxBinary(file, { machine: expectedMachine, name: path.basename(file) });
    assert.deepStrictEqual(found.problems.filter((line) => !/GLIBC|libstdc|libgcc|C\+\+/.test(line)),
                           expected, file);
  }
});

test('built as the prebuilds are, the program passes the check and runs on the stand-ins', onLinux, () => {
  const program = buildProbe(`pinned-${machine}`, machine);
  const found = inspectLinuxBinary(program, { machine, name: 'probe' });
  assert.deepStrictEqual(found.problems, []);
  assert.ok(compareVersions(found.newest, '2.28') <= 0, found.newest);
  const run = spawnSync(program, [], { encoding: 'utf8' });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(run.stdout, ['constructors ran', 'thread joined', 'deadline passed',
    'random device', 'fstat'].map((what) => `${what}: yes\n`).join(''));
});

test('cross built for arm64 as the prebuilds are, the program is aarch64 ELF and passes the check', onLinux, () => {
  const program = buildProbe('pinned-aarch64', 'aarch64');
  assert.deepStrictEqual(inspectLinuxBinary(program, { machine: 'aarch64', name: 'probe' }).problems, []);
  assert.deepStrictEqual(inspectLinuxBinary(program, { machine: 'x86_64', name: 'probe' }).problems,
                         ['probe: error: built for aarch64, not x86_64']);
});
