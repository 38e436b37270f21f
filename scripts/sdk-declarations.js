'use strict';
// Compares the simulated desktop's platform declarations with the macOS SDK's.
//
// The stand-in headers (native/platform/sim/include/sim/) declare CoreFoundation,
// ApplicationServices, CoreGraphics and IOKit operations under Apple's names so that the same
// core source compiles against either. Whether they really are the SDK's is not something a
// Linux build can tell, so this script reads what the stand-in declares (clang's AST of the
// headers, and their #define lines) and writes a C++ file of static_asserts that, compiled
// against the SDK, fails wherever a declaration differs: a function's type, a typedef's type, an
// enum's underlying type and values, a constant's type and value, a structure's layout, a
// macro's value. Each assertion carries a #line naming the stand-in's own header and line, so a
// difference is reported where it has to be fixed. Nothing lists the declarations: one added to
// the headers is checked from then on.
//
//   node scripts/sdk-declarations.js [--headers-dir DIR] [--clang PATH] --out FILE
//
// DIR is the folder that holds sim/ (native/platform/sim/include). checkDeclarations() generates
// the file and compiles it against an SDK; selfTest() shows that a declaration changed on
// purpose, in a copy of the headers, is caught and located. Both return what they found.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.join(__dirname, '..');
const kDefaultHeadersDir = path.join('native', 'platform', 'sim', 'include');
const kHeaders = ['core_foundation.h', 'accessibility.h', 'core_graphics.h', 'iokit_hid.h'];
const kUsage =
  'usage: node scripts/sdk-declarations.js [--headers-dir DIR] [--clang PATH] --out FILE\n';

// ---------------------------------------------------------------------------------------------
// Tools

function pathDirs() {
  return (process.env.PATH || '').split(path.delimiter).filter(Boolean);
}

function executable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// clang++ itself, or where only versioned names are installed (Debian's clang++-14), the newest.
function findClang(clang) {
  if (clang) return clang;
  for (const dir of pathDirs()) {
    if (executable(path.join(dir, 'clang++'))) return path.join(dir, 'clang++');
  }
  let best = null;
  for (const dir of pathDirs()) {
    let names;
    try {
      names = fs.readdirSync(dir);
    } catch {
      continue;
    }
    for (const name of names) {
      const match = /^clang\+\+-(\d+)$/.exec(name);
      const file = path.join(dir, name);
      if (match && (!best || Number(match[1]) > best.version) && executable(file)) {
        best = { version: Number(match[1]), file };
      }
    }
  }
  if (!best) throw new Error('no clang++ found on PATH (pass --clang)');
  return best.file;
}

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 30, ...options });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

// How a diagnostic names a file: relative to the project where the file is in it.
function displayName(projectRoot, file) {
  const relative = path.relative(projectRoot, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return file;
  return relative.split(path.sep).join('/');
}

// ---------------------------------------------------------------------------------------------
// What the stand-in declares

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

// ---------------------------------------------------------------------------------------------
// Values the stand-in gives its constants, computed as the compiler does (LP64, signed char)

const kIntegers = new Map([
  ['bool', [1, false]], ['char', [8, true]], ['signed char', [8, true]],
  ['unsigned char', [8, false]], ['short', [16, true]], ['unsigned short', [16, false]],
  ['int', [32, true]], ['unsigned int', [32, false]], ['long', [64, true]],
  ['unsigned long', [64, false]], ['long long', [64, true]], ['unsigned long long', [64, false]],
  ['wchar_t', [32, true]], ['char16_t', [16, false]], ['char32_t', [32, false]],
]);

function integerShape(type) {
  return kIntegers.get(type.replace(/\b(const|volatile)\b/g, '').trim().replace(/\s+/g, ' '));
}

function wrap(value, shape) {
  if (!shape) return value;
  const [bits, signed] = shape;
  if (bits === 1) return value === 0n ? 0n : 1n;
  return signed ? BigInt.asIntN(bits, value) : BigInt.asUintN(bits, value);
}

const kBinary = {
  '+': (a, b) => a + b,
  '-': (a, b) => a - b,
  '*': (a, b) => a * b,
  '/': (a, b) => (b === 0n ? null : a / b),
  '%': (a, b) => (b === 0n ? null : a % b),
  '<<': (a, b) => a << b,
  '>>': (a, b) => a >> b,
  '&': (a, b) => a & b,
  '|': (a, b) => a | b,
  '^': (a, b) => a ^ b,
};

const kUnary = {
  '-': (a) => -a,
  '+': (a) => a,
  '~': (a) => ~a,
  '!': (a) => (a === 0n ? 1n : 0n),
};

class Evaluator {
  constructor() {
    this.values = new Map(); // declaration id -> BigInt
    this.enumUnderlying = new Map(); // enum name -> its desugared underlying type
  }

  shapeOf(typeInfo) {
    if (!typeInfo) return null;
    const type = typeInfo.desugaredQualType || typeInfo.qualType;
    const shape = integerShape(type);
    if (shape) return shape;
    const underlying = this.enumUnderlying.get(type.replace(/^(const\s+)?(enum\s+)?/, ''));
    return underlying ? integerShape(underlying) : null;
  }

  // A BigInt, or null when the expression is not an integral constant this understands.
  evaluate(node) {
    if (!node) return null;
    const children = node.inner || [];
    switch (node.kind) {
      case 'ConstantExpr':
        if (/^-?\d+$/.test(node.value ?? '')) return BigInt(node.value);
        return this.evaluate(children[0]);
      case 'IntegerLiteral':
      case 'CharacterLiteral':
        return BigInt(node.value);
      case 'CXXBoolLiteralExpr':
        return node.value ? 1n : 0n;
      case 'ParenExpr':
        return this.evaluate(children[0]);
      case 'ImplicitCastExpr':
      case 'CStyleCastExpr':
      case 'CXXStaticCastExpr':
      case 'CXXFunctionalCastExpr': {
        const value = this.evaluate(children[0]);
        return value === null ? null : wrap(value, this.shapeOf(node.type));
      }
      case 'DeclRefExpr': {
        const ref = node.referencedDecl;
        return ref && this.values.has(ref.id) ? this.values.get(ref.id) : null;
      }
      case 'UnaryOperator': {
        const value = this.evaluate(children[0]);
        const op = kUnary[node.opcode];
        return value === null || !op ? null : wrap(op(value), this.shapeOf(node.type));
      }
      case 'BinaryOperator': {
        if (children.length !== 2) return null;
        const [left, right] = children.map((child) => this.evaluate(child));
        const op = kBinary[node.opcode];
        if (left === null || right === null || !op) return null;
        const result = op(left, right);
        return result === null ? null : wrap(result, this.shapeOf(node.type));
      }
      default:
        return null;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The check

const kPrologue = `// Generated by scripts/sdk-declarations.js; do not edit. Compiled against the
// macOS SDK it fails, at the stand-in's own header and line, wherever a declaration there
// differs from the SDK's.
#include "platform/core_foundation.h"
#include "platform/accessibility.h"
#include "platform/core_graphics.h"
#include "platform/iokit_hid.h"

#include <cstddef>
#include <type_traits>

namespace sdk_check {

template <typename T>
using id_t = T;

struct absent {};

template <typename T, bool = std::is_enum_v<T>>
struct underlying {
  using type = absent;
};
template <typename T>
struct underlying<T, true> {
  using type = std::underlying_type_t<T>;
};
template <typename T>
using underlying_t = typename underlying<T>::type;

// Only an enum with a fixed underlying type can be list-initialized from an integer.
template <typename T, typename = void>
struct fixed : std::false_type {};
template <typename T>
struct fixed<T, std::void_t<decltype(T{0})>> : std::is_enum<T> {};
template <typename T>
constexpr bool fixed_v = fixed<T>::value;

// clang spells an enum without a name by where it is, "(unnamed enum at file:line:col)".
template <typename T>
constexpr bool unnamed() {
  constexpr char kMark[] = "(unnamed enum at ";
  for (const char* at = __PRETTY_FUNCTION__; *at != '\\0'; ++at) {
    std::size_t i = 0;
    while (kMark[i] != '\\0' && at[i] == kMark[i]) ++i;
    if (kMark[i] == '\\0') return true;
  }
  return false;
}

template <std::size_t I, typename... A>
struct nth {
  using type = absent;
};
template <typename H, typename... T>
struct nth<0, H, T...> {
  using type = H;
};
template <std::size_t I, typename H, typename... T>
struct nth<I, H, T...> {
  using type = typename nth<I - 1, T...>::type;
};

template <typename F, std::size_t I>
struct parameter {
  using type = absent;
};
template <typename R, typename... A, std::size_t I>
struct parameter<R (*)(A...), I> {
  using type = typename nth<I, A...>::type;
};
template <typename R, typename... A, std::size_t I>
struct parameter<R (*)(A..., ...), I> {
  using type = typename nth<I, A...>::type;
};
template <typename F, std::size_t I>
using parameter_t = typename parameter<F, I>::type;

// A parameter's type as it is in the function's type.
template <typename T>
using adjusted_t = std::conditional_t<std::is_array_v<T> || std::is_function_v<T>,
                                      std::decay_t<T>, std::remove_cv_t<T>>;

// Whether an integral or enum value is the one given as a sign and a magnitude.
template <typename T>
constexpr bool equals(T value, bool negative, unsigned long long magnitude) {
  if constexpr (std::is_enum_v<T>) {
    return equals(static_cast<std::underlying_type_t<T>>(value), negative, magnitude);
  } else if constexpr (std::is_signed_v<T>) {
    const long long wide = static_cast<long long>(value);
    if (negative) return wide < 0 && static_cast<unsigned long long>(-(wide + 1)) == magnitude - 1;
    return wide >= 0 && static_cast<unsigned long long>(wide) == magnitude;
  } else {
    return !negative && static_cast<unsigned long long>(value) == magnitude;
  }
}

template <typename A, typename B>
constexpr bool same_value(A a, B b) {
  if constexpr (std::is_same_v<A, B>) {
    return a == b;
  } else {
    return false;
  }
}

template <std::size_t N, std::size_t M>
constexpr bool same_text(const char (&a)[N], const char (&b)[M]) {
  if (N != M) return false;
  for (std::size_t i = 0; i < N; i++) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace sdk_check

namespace sdk_check {
`;

const kEpilogue = `
}  // namespace sdk_check
`;

function cString(text) {
  return `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
}

function valueArguments(value) {
  const negative = value < 0n;
  return `${negative}, ${negative ? -value : value}ULL`;
}

class Writer {
  constructor(projectRoot, systemTypes) {
    this.root = projectRoot;
    this.systemTypes = systemTypes;
    this.lines = [];
    this.fresh = 0;
  }

  name(kind) {
    return `${kind}_${++this.fresh}`;
  }

  display(file) {
    return displayName(this.root, file);
  }

  // A type of the stand-in as the SDK's compilation must spell it.
  type(text) {
    return text.replace(/[A-Za-z_]\w*/g, (word) => this.systemTypes.get(word) || word);
  }

  at(place) {
    this.lines.push(`#line ${place.line} ${cString(this.display(place.file))}`);
  }

  // One line a statement, each under its own #line, so that each is reported where it belongs.
  statement(place, text) {
    this.at(place);
    this.lines.push(text);
  }

  assert(place, condition, message) {
    this.statement(place, `static_assert(${condition}, ${cString(message)});`);
  }

  raw(text) {
    this.lines.push(text);
  }
}

function fieldsOf(record) {
  return (record.inner || []).filter((child) => child.kind === 'FieldDecl');
}

// A structure: its size and alignment, and each field's type and offset, against a mirror built
// from the stand-in's field types where the SDK's compilation lays it out.
function checkRecord(out, { record, at, title, spelled, named }) {
  if (!record.completeDefinition) return false;
  const alias = out.name('record');
  const mirror = out.name('mirror');
  out.raw('');
  if (named) {
    out.statement(at, `using ${alias} = ${record.tagUsed} ::${record.name};`);
  } else {
    out.assert(at, `std::is_class_v<${spelled}>`, `${title}: not a structure in the SDK`);
    out.statement(at, `using ${alias} = ${spelled};`);
  }
  const fields = fieldsOf(record);
  const fieldType = (field) => out.type(field.type.qualType);
  const members = fields.map((field) => `sdk_check::id_t<${fieldType(field)}> ${field.name};`);
  out.statement(at, `${record.tagUsed} ${mirror} { ${members.join(' ')} };`);
  out.assert(at, `sizeof(${alias}) == sizeof(${mirror})`, `${title}: size differs from the SDK's`);
  out.assert(at, `alignof(${alias}) == alignof(${mirror})`,
    `${title}: alignment differs from the SDK's`);
  for (const field of fields) {
    const place = where(field.loc) || at;
    out.assert(place, `std::is_same_v<decltype(${alias}::${field.name}), ${fieldType(field)}>`,
      `${title}::${field.name}: type differs from the SDK's`);
    if (!field.isBitfield) {
      out.assert(place, `offsetof(${alias}, ${field.name}) == offsetof(${mirror}, ${field.name})`,
        `${title}::${field.name}: offset differs from the SDK's`);
    }
  }
  return true;
}

// An enum: that it is one, named or not as here, with a fixed underlying type or not as here,
// the same underlying type, and each enumerator of it with the same value.
function checkEnum(out, evaluator, { decl, at, title, spelled }) {
  const enumerators = (decl.inner || []).filter((child) => child.kind === 'EnumConstantDecl');
  const fixed = decl.fixedUnderlyingType;
  const fixedType = fixed && (fixed.desugaredQualType || fixed.qualType);
  if (fixed && spelled) evaluator.enumUnderlying.set(spelled.replace(/^::/, ''), fixedType);
  // The values first: a mirror enum needs them, and later declarations may refer to them.
  let next = 0n;
  const values = enumerators.map((constant) => {
    const given = constant.inner ? evaluator.evaluate(constant.inner[0]) : next;
    if (given === null) throw new Error(`${constant.name}: cannot compute the stand-in's value`);
    evaluator.values.set(constant.id, given);
    next = given + 1n;
    return given;
  });
  if (enumerators.length === 0 && !spelled) return false;
  // An enum without a name is known by the type of its first enumerator.
  const type = spelled || `decltype(::${enumerators[0].name})`;
  out.raw('');
  out.assert(at, `std::is_enum_v<${type}>`, `${title}: not an enum in the SDK`);
  if (!spelled) {
    out.assert(at, `sdk_check::unnamed<${type}>()`, `${title}: the SDK's enum has a name`);
  }
  out.assert(at, `sdk_check::fixed_v<${type}> == ${fixed ? 'true' : 'false'}`, fixed
    ? `${title}: has no fixed underlying type in the SDK`
    : `${title}: has a fixed underlying type in the SDK`);
  let underlying;
  if (fixed) {
    underlying = out.type(fixedType);
  } else {
    // Without a fixed type the compiler picks one from the values; let it pick on the SDK's side.
    const mirror = out.name('mirror');
    const items = enumerators.map((constant, i) =>
      `${mirror}_${i} = ${values[i]}${values[i] < 0n ? 'LL' : 'ULL'}`);
    out.statement(at, `enum ${mirror} { ${items.join(', ')} };`);
    underlying = `std::underlying_type_t<${mirror}>`;
  }
  out.assert(at, `std::is_same_v<sdk_check::underlying_t<${type}>, ${underlying}>`,
    `${title}: underlying type differs from the SDK's`);
  enumerators.forEach((constant, i) => {
    const place = where(constant.loc) || at;
    const owner = spelled
      ? `not an enumerator of ${title}`
      : `not of the same enum as ${enumerators[0].name}`;
    out.assert(place, `std::is_same_v<decltype(::${constant.name}), ${type}>`,
      `${constant.name}: ${owner} in the SDK`);
    out.assert(place, `sdk_check::equals(::${constant.name}, ${valueArguments(values[i])})`,
      `${constant.name}: value differs from the SDK's (${values[i]})`);
  });
  return true;
}

// A function: its type as a whole, and each parameter's at the parameter's own line.
function checkFunction(out, { decl, at }) {
  const name = decl.name;
  const pointer = `decltype(&::${name})`;
  out.raw('');
  out.assert(at, `std::is_same_v<${pointer}, std::add_pointer_t<${out.type(decl.type.qualType)}>>`,
    `${name}: type differs from the SDK's`);
  const params = (decl.inner || []).filter((child) => child.kind === 'ParmVarDecl');
  params.forEach((param, i) => {
    const label = param.name ? `parameter ${i + 1} (${param.name})` : `parameter ${i + 1}`;
    const expected = `sdk_check::adjusted_t<${out.type(param.type.qualType)}>`;
    out.assert(where(param.loc) || at,
      `std::is_same_v<sdk_check::parameter_t<${pointer}, ${i}>, ${expected}>`,
      `${name}: ${label} type differs from the SDK's`);
  });
  return true;
}

// A variable or constant: its type, and for an integral constant its value.
function checkVariable(out, evaluator, { decl, at }) {
  const name = decl.name;
  out.raw('');
  out.assert(at, `std::is_same_v<decltype(::${name}), ${out.type(decl.type.qualType)}>`,
    `${name}: type differs from the SDK's`);
  const type = (decl.type.desugaredQualType || decl.type.qualType).trim();
  if (/^const\b|\bconst$/.test(type) && decl.inner && evaluator.shapeOf(decl.type)) {
    const value = evaluator.evaluate(decl.inner[0]);
    if (value === null) throw new Error(`${name}: cannot compute the stand-in's value`);
    evaluator.values.set(decl.id, value);
    out.assert(at, `sdk_check::equals(::${name}, ${valueArguments(value)})`,
      `${name}: value differs from the SDK's (${value})`);
  }
  return true;
}

function checkTypedef(out, { decl, at }) {
  out.raw('');
  const first = (decl.inner || [])[0];
  // A named tag keeps its keyword, so the SDK has to name it the same way.
  const tagged = first && first.kind === 'ElaboratedType' &&
    /^(struct|union|enum|class) /.test(decl.type.qualType);
  const type = tagged ? decl.type.qualType : decl.type.desugaredQualType || decl.type.qualType;
  out.assert(at, `std::is_same_v<::${decl.name}, ${out.type(type)}>`,
    `${decl.name}: type differs from the SDK's`);
  return true;
}

// `#define NAME "text"`, or a concatenation of such literals.
function isStringLiteral(body) {
  return /^\(?\s*("([^"\\]|\\.)*"\s*)+\)?$/.test(body);
}

// A macro: defined; an object-like one also of the same type and value (the stand-in's body is
// read where the SDK is, so the names in it mean the SDK's, which are checked on their own).
function checkMacro(out, macro, integral) {
  const { name, at } = macro;
  out.raw('');
  out.raw(`#ifndef ${name}`);
  out.assert(at, 'false', `${name}: not a macro in the SDK`);
  out.raw('#else');
  if (macro.params === null && macro.body !== '') {
    const body = out.type(macro.body);
    out.assert(at, `std::is_same_v<decltype(${name}), decltype(${body})>`,
      `${name}: type differs from the SDK's`);
    if (isStringLiteral(macro.body)) {
      out.assert(at, `sdk_check::same_text(${name}, ${body})`,
        `${name}: text differs from the SDK's`);
    } else if (integral(macro.body)) {
      out.assert(at, `sdk_check::same_value(${name}, ${body})`,
        `${name}: value differs from the SDK's`);
    }
  }
  out.raw('#endif');
  return true;
}

// Whether a macro's body is an integral constant expression made of literals, operators, type
// names and the stand-in's own integral constants, so that it can be compared by value.
function integralTester(known) {
  const kToken = /0[xX][0-9a-fA-F]+\w*|\d+\w*|'(?:[^'\\]|\\.)+'|[A-Za-z_]\w*|<<|>>|\S/g;
  return (body) => {
    const tokens = body.match(kToken) || [];
    return tokens.length > 0 && tokens.every((token) => {
      if (/^[\d']/.test(token)) return true;
      if (/^[A-Za-z_]/.test(token)) return kBuiltinWords.has(token) || known.has(token);
      return token === '<<' || token === '>>' || '()+-~*/%&|^<>!'.includes(token);
    });
  };
}

function kindOf(decl, adopted, byId) {
  if (decl.kind === 'TypedefDecl') {
    const owned = decl.inner && decl.inner[0].ownedTagDecl;
    if (owned && adopted.get(owned.id) === decl) {
      return byId.get(owned.id).decl.kind === 'EnumDecl' ? 'enums' : 'structures';
    }
    return 'typedefs';
  }
  return {
    RecordDecl: 'structures', CXXRecordDecl: 'structures', EnumDecl: 'enums',
    FunctionDecl: 'functions', VarDecl: 'constants and variables',
  }[decl.kind];
}

// The check for the headers under `headersDir` (the folder that holds sim/). Returns its source,
// how many declarations it checks, their names, and how many of each kind.
function generate({
  headersDir = kDefaultHeadersDir, clang, root: projectRoot = root,
} = {}) {
  clang = findClang(clang);
  headersDir = path.resolve(projectRoot, headersDir);
  const files = headerFiles(headersDir);
  for (const file of files) {
    if (!fs.existsSync(file)) throw new Error(`no stand-in header ${file}`);
  }
  const ast = dumpAst(clang, headersDir);
  resolveLocations(ast);
  const out = new Writer(projectRoot, systemTypedefs(ast, files));
  const evaluator = new Evaluator();
  const declarations = topLevelDeclarations(ast, files);
  const byId = new Map(declarations.map((entry) => [entry.decl.id, entry]));
  // Structures and enums without a name that a typedef names: checked under the typedef's name.
  const adopted = new Map();
  for (const { decl } of declarations) {
    const owned = decl.kind === 'TypedefDecl' && decl.inner && decl.inner[0].ownedTagDecl;
    if (owned && !owned.name && byId.has(owned.id)) adopted.set(owned.id, decl);
  }
  // Names whose values are integral constants, so that macros using them compare by value.
  const integralNames = new Set();
  const names = [];
  const kinds = {};
  const counted = (name, kind) => {
    names.push(name);
    kinds[kind] = (kinds[kind] || 0) + 1;
  };
  for (const { decl, at } of declarations) {
    let done = false;
    switch (decl.kind) {
      case 'TypedefDecl': {
        const owned = decl.inner && decl.inner[0].ownedTagDecl;
        const spelled = `::${decl.name}`;
        if (owned && adopted.get(owned.id) === decl) {
          const tag = byId.get(owned.id).decl;
          done = tag.kind === 'EnumDecl'
            ? checkEnum(out, evaluator, { decl: tag, at, title: decl.name, spelled })
            : checkRecord(out, { record: tag, at, title: decl.name, spelled, named: false });
        } else {
          done = checkTypedef(out, { decl, at });
        }
        integralNames.add(decl.name);
        break;
      }
      case 'RecordDecl':
      case 'CXXRecordDecl':
        if (adopted.has(decl.id) || !decl.name) break;
        done = checkRecord(out, { record: decl, at, title: decl.name, named: true });
        break;
      case 'EnumDecl': {
        if (adopted.has(decl.id)) break;
        const first = (decl.inner || []).find((child) => child.kind === 'EnumConstantDecl');
        const title = decl.name || (first ? `the enum of ${first.name}` : 'an empty enum');
        const spelled = decl.name ? `::${decl.name}` : null;
        done = checkEnum(out, evaluator, { decl, at, title, spelled });
        for (const constant of decl.inner || []) integralNames.add(constant.name);
        break;
      }
      case 'FunctionDecl':
        done = checkFunction(out, { decl, at });
        break;
      case 'VarDecl':
        done = checkVariable(out, evaluator, { decl, at });
        if (evaluator.values.has(decl.id)) integralNames.add(decl.name);
        break;
      case 'EmptyDecl':
      case 'StaticAssertDecl':
        break;
      default:
        throw new Error(`${out.display(at.file)}:${at.line}: no check for a ${decl.kind}`);
    }
    if (done) {
      const name = decl.name || `${decl.kind} at ${out.display(at.file)}:${at.line}`;
      counted(name, kindOf(decl, adopted, byId));
    }
  }
  const macros = files.flatMap(readMacros);
  const integral = integralTester(integralNames);
  for (const macro of macros) {
    if (macro.params === null && macro.body !== '' && integral(macro.body)) {
      integralNames.add(macro.name);
    }
  }
  for (const macro of macros) {
    checkMacro(out, macro, integral);
    counted(macro.name, 'macros');
  }
  const source = kPrologue + out.lines.join('\n') + kEpilogue;
  return { source, declarations: names.length, names, kinds };
}

// ---------------------------------------------------------------------------------------------
// Running it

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

module.exports = { generate, checkDeclarations, selfTest, findClang, mutations: kMutations };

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
