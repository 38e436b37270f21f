'use strict';
// The names the type declarations of an entry point export, and the names the API reference
// (docs/api.md) gives each entry point, compared both ways.
//
// How the reference names things: under a level-2 heading naming the entry point in backticks
// (## `dictation-native`), a heading names every declaration it shows in backticks
// (#### `insertText(text, options?)`, #### `ostwick` (`Ostwick`)); headings without backticks only
// group. A declaration's members are named by the headings under it (##### `ostwick.start(...)`)
// or by the first cell of a table row right under it (| `settleMs` | ...), and a union of string
// literals by rows whose first cell is the literal (| `"target-moved"` | ...). A heading whose
// text holds TODO is a placeholder: it names what is still to come, and documents nothing.
const ts = require('typescript');

const kIdentifier = /^[A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*)*/;

// The name of a code span as the reference writes it: 'ostwick.start(callback)' is "start".
function spanName(span) {
  const match = kIdentifier.exec(span);
  return match === null ? null : match[0].split('.').pop();
}

function isExported(node) {
  return (ts.getCombinedModifierFlags(node) & ts.ModifierFlags.Export) !== 0;
}

function memberNames(members) {
  const names = new Set();
  for (const member of members) {
    if (member.name !== undefined && !ts.isComputedPropertyName(member.name)) {
      names.add(member.name.text);
    }
  }
  return names;
}

// The members of a type as the reference lists them: a type literal's, also inside an
// intersection (Error & { code?: string }); a union's alternatives are not members.
function typeMembers(type, into = new Set()) {
  if (type === undefined) return into;
  if (ts.isTypeLiteralNode(type)) for (const name of memberNames(type.members)) into.add(name);
  else if (ts.isIntersectionTypeNode(type)) for (const part of type.types) typeMembers(part, into);
  else if (ts.isParenthesizedTypeNode(type)) typeMembers(type.type, into);
  return into;
}

// The string literals of a union of them ('app' | 'focus' | 'value').
function typeLiterals(type, into = new Set()) {
  if (type === undefined) return into;
  if (ts.isUnionTypeNode(type)) for (const part of type.types) typeLiterals(part, into);
  else if (ts.isParenthesizedTypeNode(type)) typeLiterals(type.type, into);
  else if (ts.isLiteralTypeNode(type) && ts.isStringLiteral(type.literal)) into.add(type.literal.text);
  return into;
}

function addDeclaration(declarations, name, members = new Set(), literals = new Set()) {
  const known = declarations.get(name) ?? { members: new Set(), literals: new Set() };
  for (const each of members) known.members.add(each);
  for (const each of literals) known.literals.add(each);
  declarations.set(name, known);
}

// Every declaration the statements export, into `declarations`; the others go into `locals`,
// where the name that `export =` exports is found (under '=').
function collect(statements, declarations, locals) {
  for (const statement of statements) {
    const target = isExported(statement) ? declarations : locals;
    if (ts.isFunctionDeclaration(statement) && statement.name) {
      addDeclaration(target, statement.name.text);
    } else if (ts.isVariableStatement(statement)) {
      for (const variable of statement.declarationList.declarations) {
        if (ts.isIdentifier(variable.name)) {
          addDeclaration(target, variable.name.text, typeMembers(variable.type));
        }
      }
    } else if (ts.isInterfaceDeclaration(statement)) {
      addDeclaration(target, statement.name.text, memberNames(statement.members));
    } else if (ts.isTypeAliasDeclaration(statement)) {
      addDeclaration(target, statement.name.text, typeMembers(statement.type),
                     typeLiterals(statement.type));
    } else if (ts.isModuleDeclaration(statement) && statement.body &&
               ts.isModuleBlock(statement.body)) {
      // The namespace that carries the types of a module that is one value (export =): its
      // exported declarations are the entry point's types.
      collect(statement.body.statements, declarations, new Map());
    } else if (ts.isExportAssignment(statement) && ts.isIdentifier(statement.expression)) {
      locals.set('=', statement.expression.text);
    }
  }
}

// name -> { members, literals } for every name a declaration file exports.
function declaredNames(source, fileName = 'index.d.ts') {
  const file = ts.createSourceFile(fileName, source, ts.ScriptTarget.Latest, true);
  const declarations = new Map();
  const locals = new Map();
  collect(file.statements, declarations, locals);
  const exported = locals.get('=');
  if (exported !== undefined && locals.has(exported)) {
    const { members, literals } = locals.get(exported);
    addDeclaration(declarations, exported, members, literals);
  }
  return declarations;
}

function codeSpans(text) {
  return [...text.matchAll(/`([^`]+)`/g)].map((match) => match[1]);
}

// The first cell of a table row as the reference names it: { member } or { literal }, or null.
function rowEntry(line) {
  const cells = line.split('|');
  if (cells.length < 3) return null;
  const first = /^`([^`]+)`$/.exec(cells[1].trim());
  if (first === null) return null;
  const literal = /^(["'])(.*)\1$/.exec(first[1]);
  if (literal !== null) return { literal: literal[2] };
  const member = spanName(first[1]);
  return member === null ? null : { member };
}

// The entry point's part of the reference: its named headings, each with the names it gives,
// its parent named heading (null: the entry point itself), and the members and literals it lists.
function documentedNames(markdown, entry) {
  const headings = [];
  const stack = [];  // the open headings, outermost first
  let inEntry = false;
  let fenced = false;
  for (const line of markdown.split('\n')) {
    if (/^\s*```/.test(line)) fenced = !fenced;
    if (fenced) continue;
    const heading = /^(#{1,6})\s+(.*)$/.exec(line);
    if (heading !== null) {
      const level = heading[1].length;
      const spans = codeSpans(heading[2]);
      if (level <= 2) {
        inEntry = level === 2 && spans.includes(entry);
        stack.length = 0;
        continue;
      }
      if (!inEntry) continue;
      while (stack.length > 0 && stack[stack.length - 1].level >= level) stack.pop();
      const names = spans.map(spanName).filter((name) => name !== null);
      const parent = [...stack].reverse().find((open) => open.names.length > 0) ?? null;
      const entryHeading = {
        level, names, parent, text: heading[2], placeholder: false,
        members: new Set(), literals: new Set(),
      };
      stack.push(entryHeading);
      if (names.length > 0) headings.push(entryHeading);
      if (parent !== null) for (const name of names) parent.members.add(name);
      continue;
    }
    if (!inEntry || stack.length === 0) continue;
    const innermost = stack[stack.length - 1];
    if (/\bTODO\b/.test(line) && innermost.names.length > 0) innermost.placeholder = true;
    if (!line.startsWith('|') || innermost.names.length === 0) continue;
    const row = rowEntry(line);
    if (row?.member !== undefined) innermost.members.add(row.member);
    if (row?.literal !== undefined) innermost.literals.add(row.literal);
  }
  return headings;
}

function differences(what, declared, documented, where) {
  const problems = [];
  for (const name of declared) {
    if (!documented.has(name)) problems.push(`${where}: ${what} \`${name}\` is not documented`);
  }
  for (const name of documented) {
    if (!declared.has(name)) problems.push(`${where}: ${what} \`${name}\` is not declared`);
  }
  return problems;
}

// Every disagreement between the reference and the declarations of each entry point
// ({ entry, file, source }), one sentence each; [] when they agree.
function compareReference(markdown, entries) {
  const problems = [];
  for (const { entry, file, source } of entries) {
    const declarations = declaredNames(source, file);
    const headings = documentedNames(markdown, entry);
    if (headings.length === 0) {
      problems.push(`docs/api.md has no section "## \`${entry}\`" naming its declarations`);
      continue;
    }
    const top = headings.filter((heading) => heading.parent === null);
    const documented = new Set();
    const pending = new Set();
    for (const heading of top) {
      for (const name of heading.names) (heading.placeholder ? pending : documented).add(name);
    }
    for (const name of declarations.keys()) {
      if (documented.has(name)) continue;
      problems.push(pending.has(name)
        ? `${entry}: \`${name}\` is declared in ${file}, but its entry is still a placeholder (TODO)`
        : `${entry}: \`${name}\`, declared in ${file}, has no entry`);
    }
    for (const name of documented) {
      if (!declarations.has(name)) {
        problems.push(`${entry}: the entry \`${name}\` names nothing that ${file} exports`);
      }
    }
    for (const heading of headings) {
      if (heading.placeholder) continue;
      const members = new Set();
      const literals = new Set();
      for (const name of heading.names) {
        const declared = declarations.get(name);
        if (declared === undefined) continue;
        for (const each of declared.members) members.add(each);
        for (const each of declared.literals) literals.add(each);
      }
      const where = `${entry}, under "${heading.text}"`;
      problems.push(...differences('the member', members, heading.members, where));
      problems.push(...differences('the value', literals, heading.literals, where));
    }
  }
  return problems;
}

module.exports = { compareReference, declaredNames, documentedNames };
