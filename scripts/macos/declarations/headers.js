'use strict';
// Reading the stand-in headers: what they declare, from clang's AST of them, and their #define
// lines, each with the header and line it is at.
const fs = require('node:fs');
const path = require('node:path');
const { run } = require('./tools');

const kHeaders = [
  'core_foundation.h', 'accessibility.h', 'core_graphics.h', 'iokit_hid.h', 'text_input_sources.h',
  'secure_event_input.h', 'notification_center.h', 'hid_access.h',
];

function headerFiles(headersDir) {
  return kHeaders.map((name) => path.resolve(headersDir, 'sim', name));
}

function dumpAst(clang, headersDir) {
  const source = kHeaders.map((name) => `#include "sim/${name}"\n`).join('');
  const result = run(clang, [
    '-x', 'c++', '-std=c++17', '-fsyntax-only', '-I', path.resolve(headersDir),
    '-Xclang', '-ast-dump=json', '-',
  ], { input: source });
  if (result.status !== 0) {
    throw new Error(`clang could not read the stand-in headers:\n${result.stderr}`);
  }
  return JSON.parse(result.stdout);
}

// clang prints a location's file, and its line, only when they differ from the last ones it
// printed, so every location is resolved in document order before any is used.
function resolveLocations(node, state = { file: null, line: null }) {
  if (Array.isArray(node)) {
    for (const item of node) resolveLocations(item, state);
    return;
  }
  if (node === null || typeof node !== 'object') return;
  if ('offset' in node) {
    if ('file' in node) state.file = node.file;
    if ('line' in node) state.line = node.line;
    node.resolvedFile = state.file;
    node.resolvedLine = state.line;
  }
  for (const key of Object.keys(node)) {
    if (key !== 'includedFrom') resolveLocations(node[key], state);
  }
}

// Where a declaration is; inside a macro, where the macro is used.
function where(loc) {
  if (!loc) return null;
  const bare = loc.expansionLoc || loc;
  if (!bare.resolvedFile) return null;
  return { file: path.resolve(bare.resolvedFile), line: bare.resolvedLine };
}

// Declarations at namespace scope (extern "C" blocks included) that the headers themselves make.
function topLevelDeclarations(ast, files) {
  const wanted = new Set(files);
  const found = [];
  const visit = (decls) => {
    for (const decl of decls || []) {
      if (decl.kind === 'LinkageSpecDecl') {
        visit(decl.inner);
        continue;
      }
      if (decl.isImplicit) continue;
      const at = where(decl.loc);
      if (at && wanted.has(at.file)) found.push({ decl, at });
    }
  };
  visit(ast.inner);
  return found;
}

// Typedefs of the system headers that name a builtin arithmetic type, such as uint64_t. Their
// meaning differs between Linux and macOS (uint64_t is unsigned long here, unsigned long long
// there), so the check spells what the stand-in means here, not the name.
const kBuiltinWords = new Set([
  'void', 'bool', '_Bool', 'char', 'wchar_t', 'char8_t', 'char16_t', 'char32_t', 'short', 'int',
  'long', 'signed', 'unsigned', 'float', 'double', '__int128',
]);

function isBuiltin(type) {
  const words = type.trim().split(/\s+/);
  return words.length > 0 && words.every((word) => kBuiltinWords.has(word));
}

function systemTypedefs(ast, files) {
  const own = new Set(files);
  const map = new Map();
  const visit = (decls) => {
    for (const decl of decls || []) {
      if (decl.kind === 'LinkageSpecDecl') visit(decl.inner);
      if (decl.kind !== 'TypedefDecl' || !decl.name) continue;
      const at = where(decl.loc);
      if (at && own.has(at.file)) continue;
      const type = decl.type.desugaredQualType || decl.type.qualType;
      if (isBuiltin(type)) map.set(decl.name, type);
    }
  };
  visit(ast.inner);
  return map;
}

// #define lines, continuation lines joined and comments dropped.
function readMacros(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const macros = [];
  for (let i = 0; i < lines.length; i++) {
    const first = i;
    let text = lines[i];
    while (text.endsWith('\\') && i + 1 < lines.length) text = text.slice(0, -1) + lines[++i];
    const match = /^\s*#\s*define\s+([A-Za-z_]\w*)(\([^)]*\))?(.*)$/.exec(text);
    if (!match) continue;
    const body = match[3].replace(/\/\*.*?\*\//g, ' ').replace(/\/\/.*$/, '').trim();
    const params = match[2] === undefined
      ? null
      : match[2].slice(1, -1).split(',').map((param) => param.trim()).filter(Boolean);
    const at = { file: path.resolve(file), line: first + 1 };
    macros.push({ name: match[1], params, body, at });
  }
  return macros;
}

module.exports = {
  kHeaders, kBuiltinWords, headerFiles, dumpAst, resolveLocations, where, topLevelDeclarations,
  systemTypedefs, readMacros,
};
