'use strict';
// The simulated desktop's platform declarations are the macOS SDK's (scripts/macos/declarations).
// The comparison needs an SDK (MACOS_SDK); reading the stand-in headers needs only clang.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const declarations = require('../../scripts/macos/declarations');
const { macosSdk } = require('../../scripts/macos/sdk');

const { generate, checkDeclarations, selfTest } = declarations;
const root = path.join(__dirname, '..', '..');
const headers = path.join(root, 'native', 'platform', 'sim', 'include');

let clang = null;
try {
  clang = declarations.findClang();
} catch {
  clang = null;
}
const needsClang = clang ? {} : { skip: 'no clang++ on PATH' };
const needsSdk = process.env.MACOS_SDK ? needsClang : { skip: 'no macOS SDK (set MACOS_SDK)' };

let sdkPath = null;
function sdk() {
  if (sdkPath === null) sdkPath = macosSdk(path.join(os.tmpdir(), 'dictation-sdk-view')).sdk;
  return sdkPath;
}

function lineOf(file, pattern) {
  const index = fs.readFileSync(file, 'utf8').split('\n').findIndex((line) => pattern.test(line));
  assert.ok(index >= 0, `${pattern} in ${file}`);
  return index + 1;
}

// Whether the check has `statement` under a #line naming `file` and `line`.
function hasAt(source, file, line, statement) {
  return source.includes(`#line ${line} "${file}"\n${statement}`);
}

// A copy of the stand-in headers with `text` added to core_foundation.h before its extern "C"
// block closes; returns the copy's folder, the changed file and the added line.
function copyWithAddition(t, text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sdk-declarations-test-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.cpSync(path.join(headers, 'sim'), path.join(dir, 'sim'), { recursive: true });
  const file = path.join(dir, 'sim', 'core_foundation.h');
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const close = lines.lastIndexOf('#ifdef __cplusplus');
  lines.splice(close, 0, text);
  fs.writeFileSync(file, lines.join('\n'));
  return { dir, file, line: close + 1 };
}

const kAdded = 'CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, ' +
  'const void* value);';

test('every kind of declaration in the headers is checked at its own line', needsClang, () => {
  const { source, names, declarations: count } = generate({ clang });
  assert.strictEqual(names.length, count);
  for (const name of ['SInt64', 'CFRange', 'CFNumberType', 'CFDictionaryKeyCallBacks', 'CFRetain',
    'kCFAllocatorDefault', 'CFSTR', 'AXValueType', 'kAXValueCFRangeType', 'CGPoint',
    'CGEventTapLocation', 'kIOReturnError', 'kIOHIDDeviceUsagePageKey', 'IOHIDValueCallback']) {
    assert.ok(names.includes(name), `${name} is checked`);
  }
  const accessibility = path.join(headers, 'sim', 'accessibility.h');
  const display = 'native/platform/sim/include/sim/accessibility.h';
  assert.ok(hasAt(source, display, lineOf(accessibility, /^typedef enum AXValueType\b/),
    'static_assert(std::is_same_v<sdk_check::underlying_t<::AXValueType>, unsigned int>'));
  assert.ok(hasAt(source, display, lineOf(accessibility, /^\s*kAXValueTypeCFRange\b/),
    'static_assert(sdk_check::equals(::kAXValueTypeCFRange, false, 4ULL)'));
  // The system's fixed-width names are spelled as they are here, where int64_t is not macOS's.
  assert.doesNotMatch(source, /\bu?int64_t\b/);
});

test('a declaration added to the headers is covered without being named', needsClang, (t) => {
  const added = copyWithAddition(t, kAdded);
  const { source, names } = generate({ clang, headersDir: added.dir });
  assert.ok(names.includes('CFArrayGetFirstIndexOfValue'));
  assert.ok(hasAt(source, added.file, added.line,
    'static_assert(std::is_same_v<decltype(&::CFArrayGetFirstIndexOfValue), ' +
    'std::add_pointer_t<CFIndex (CFArrayRef, CFRange, const void *)>>'));
});

test('the legacy AXValue constants do not convert to AXValueType, as on macOS', needsClang, () => {
  const compile = (constant) => spawnSync(clang, [
    '-x', 'c++', '-std=c++17', '-fsyntax-only', '-DDICTATION_PLATFORM_SIMULATED',
    '-I', path.join(root, 'native', 'platform', 'include'), '-I', headers, '-',
  ], {
    encoding: 'utf8',
    input: '#include "platform/accessibility.h"\n' +
      `bool Read(AXValueRef v, CFRange* r) { return AXValueGetValue(v, ${constant}, r); }\n`,
  });
  assert.strictEqual(compile('kAXValueTypeCFRange').status, 0);
  const legacy = compile('kAXValueCFRangeType');
  assert.notStrictEqual(legacy.status, 0);
  assert.match(legacy.stderr, /AXValueGetValue/);
});

test('the stand-in declarations are the SDK\'s', needsSdk, () => {
  const result = checkDeclarations({ sdk: sdk(), clang });
  assert.ok(result.ok, result.output);
  assert.strictEqual(result.output, '');
  assert.ok(result.declarations > 100, `${result.declarations} declarations`);
});

test('a declaration changed on purpose fails at the changed header and line', needsSdk, () => {
  const results = selfTest({ sdk: sdk(), clang });
  assert.ok(results.length >= 3);
  for (const result of results) {
    assert.ok(result.failed, `the check passes with ${result.description}`);
    assert.ok(result.located,
      `${result.description}: no error at ${result.file}:${result.line}\n${result.output}`);
    assert.ok(result.caught);
    assert.match(result.where, /^native\/platform\/sim\/include\/sim\/\w+\.h:\d+$/);
  }
});

test('an added declaration is held to the SDK too', needsSdk, (t) => {
  const right = copyWithAddition(t, kAdded);
  const passed = checkDeclarations({ sdk: sdk(), clang, headersDir: right.dir });
  assert.ok(passed.ok, passed.output);

  const wrong = copyWithAddition(t, kAdded.replace('CFRange range', 'CFIndex range'));
  const failed = checkDeclarations({ sdk: sdk(), clang, headersDir: wrong.dir });
  assert.ok(!failed.ok);
  const errors = failed.output.split('\n').filter((line) => / error: /.test(line));
  assert.ok(errors.some((line) => line.startsWith(`${wrong.file}:${wrong.line}:`) &&
    line.includes('CFArrayGetFirstIndexOfValue: parameter 2 (range) type differs from the SDK\'s')),
  failed.output);
});
