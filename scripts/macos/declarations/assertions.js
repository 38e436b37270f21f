'use strict';
// The assertions for each kind of declaration: a structure, an enum, a function, a variable or
// constant, a typedef and a macro, each written with the Writer at the declaration's own line.
const { kBuiltinWords, where } = require('./headers');
const { valueArguments } = require('./writer');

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

module.exports = {
  checkRecord, checkEnum, checkFunction, checkVariable, checkTypedef, checkMacro, integralTester,
};
