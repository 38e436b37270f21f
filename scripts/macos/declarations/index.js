'use strict';
// Compares the simulated desktop's platform declarations with the macOS SDK's.
//
// The stand-in headers (native/platform/sim/include/sim/) declare CoreFoundation,
// ApplicationServices, CoreGraphics, IOKit, CoreServices and HIToolbox operations under Apple's
// names so that the same core source compiles against either. (The SDK has no HIToolbox headers:
// the text input sources and IsSecureEventInputEnabled are compared with the macOS build's own
// declarations of them, native/platform/include/platform/mac/hitoolbox_*_mac.h.) Whether they
// really are the SDK's is not something a Linux build can tell, so this script reads what the
// stand-in declares (clang's AST of the headers, and their #define lines) and writes a C++ file
// of static_asserts that, compiled against the SDK, fails wherever a declaration differs: a
// function's type, a typedef's type, an enum's underlying type and values, a constant's type and
// value, a structure's layout, a macro's value. Each assertion carries a #line naming the
// stand-in's own header and line, so a difference is reported where it has to be fixed. Nothing
// lists the declarations: one added to the headers is checked from then on.
//
//   node scripts/macos/declarations [--headers-dir DIR] [--clang PATH] --out FILE
//
// DIR is the folder that holds sim/ (native/platform/sim/include). checkDeclarations() generates
// the file and compiles it against an SDK; selfTest() shows that a declaration changed on
// purpose, in a copy of the headers, is caught and located. Both return what they found.
//
// One file a step: headers.js reads the headers (values.js computes their constants),
// generate.js writes the assertions (assertions.js for each kind, writer.js, prologue.js),
// compile.js compiles them against the SDK, and self-test.js shows that a change is caught.
const fs = require('node:fs');
const path = require('node:path');
const { checkDeclarations } = require('./compile');
const { generate } = require('./generate');
const { selfTest, mutations } = require('./self-test');
const { findClang } = require('./tools');

const kUsage =
  'usage: node scripts/macos/declarations [--headers-dir DIR] [--clang PATH] --out FILE\n';

module.exports = { generate, checkDeclarations, selfTest, findClang, mutations };

if (require.main === module) {
  const args = process.argv.slice(2);
  const options = {};
  let usage = false;
  for (let i = 0; i < args.length && !usage; i++) {
    const value = i + 1 < args.length ? args[i + 1] : null;
    if (value === null) usage = true;
    else if (args[i] === '--headers-dir') options.headersDir = path.resolve(value);
    else if (args[i] === '--clang') options.clang = value;
    else if (args[i] === '--out') options.out = path.resolve(value);
    else usage = true;
    i++;
  }
  if (usage || !options.out) {
    process.stdout.write(kUsage);
    process.exitCode = 2;
  } else {
    try {
      const { source, declarations } = generate(options);
      fs.mkdirSync(path.dirname(options.out), { recursive: true });
      fs.writeFileSync(options.out, source);
      process.stdout.write(`${options.out}: ${declarations} declarations\n`);
    } catch (error) {
      process.stdout.write(`sdk-declarations: ${error.message}\n`);
      process.exitCode = 1;
    }
  }
}
