'use strict';
// The values the stand-in gives its constants, computed from clang's AST as the compiler does
// (LP64, signed char), so that the check can compare them with the SDK's.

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

module.exports = { Evaluator };
