'use strict';
// Compiles the generated check against the SDK: wherever a declaration of the stand-in differs
// from the SDK's, clang reports an error at the stand-in's header and line.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { generate, kDefaultHeadersDir, root } = require('./generate');
const { findClang, run } = require('./tools');

function compileCheck({ sdk, clang, file, headersDir, projectRoot }) {
  const result = run(clang, [
    '--target=arm64-apple-macos11', '-isysroot', sdk, '-stdlib=libc++', '-std=c++17',
    '-fsyntax-only', '-Wall', '-Wextra', '-Werror', '-ferror-limit=0', '-fno-color-diagnostics',
    '-I', path.join(projectRoot, 'native', 'platform', 'include'), '-I', headersDir, file,
  ], { cwd: projectRoot });
  return { ok: result.status === 0, output: `${result.stdout}${result.stderr}`.trim() };
}

// Generates the check for the headers and compiles it against the SDK: { ok, output (the
// compiler's), declarations (how many were checked), names, kinds, file }. The file goes to
// `outDir` when given (and stays there), else to a temporary folder that is removed afterwards.
function checkDeclarations({
  sdk, clang, headersDir = kDefaultHeadersDir, root: projectRoot = root, outDir,
} = {}) {
  if (!sdk) throw new Error('checkDeclarations needs the SDK folder');
  headersDir = path.resolve(projectRoot, headersDir);
  let generated;
  try {
    clang = findClang(clang);
    generated = generate({ headersDir, clang, root: projectRoot });
  } catch (error) {
    return { ok: false, output: error.message, declarations: 0, names: [], kinds: {}, file: null };
  }
  const { source, declarations, names, kinds } = generated;
  const dir = outDir
    ? path.resolve(outDir)
    : fs.mkdtempSync(path.join(os.tmpdir(), 'sdk-declarations-'));
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, 'sdk_declarations_check.cpp');
  try {
    fs.writeFileSync(file, source);
    const result = compileCheck({ sdk, clang, file, headersDir, projectRoot });
    return { ...result, declarations, names, kinds, file: outDir ? file : null };
  } finally {
    if (!outDir) fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { checkDeclarations };
