'use strict';
// Generates the check for the stand-in headers: reads what they declare and writes the
// assertions for each declaration and macro, counted by kind.
const fs = require('node:fs');
const path = require('node:path');
const {
  checkRecord, checkEnum, checkFunction, checkVariable, checkTypedef, checkMacro, integralTester,
} = require('./assertions');
const {
  headerFiles, dumpAst, resolveLocations, topLevelDeclarations, systemTypedefs, readMacros,
} = require('./headers');
const { kPrologue, kEpilogue } = require('./prologue');
const { findClang } = require('./tools');
const { Evaluator } = require('./values');
const { Writer } = require('./writer');

const root = path.join(__dirname, '..', '..', '..');
const kDefaultHeadersDir = path.join('native', 'platform', 'sim', 'include');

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

module.exports = { generate, kDefaultHeadersDir, root };
