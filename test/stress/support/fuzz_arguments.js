'use strict';
// Every kind of JavaScript value, for calling the add-on's functions with: the README matches
// arguments by exact type, so each of these is either the one type a function takes or ignored.
const long = 'long text '.repeat(10000);  // 100,000 units: 5,000 chunks of typing

// A proxy that throws from every trap: the add-on must never look inside an argument.
const trap = () => { throw new Error('the add-on looked inside an argument'); };
const untouchable = new Proxy({}, {
  get: trap, has: trap, ownKeys: trap, getPrototypeOf: trap, getOwnPropertyDescriptor: trap,
});

const argumentPool = [
  // numbers
  0, -0, 1, -1, 0.5, -0.5, 7, 36, 51, 123, 65535, 65536, 65536 + 51, 2 ** 31, -(2 ** 31),
  2 ** 32, 2 ** 32 + 1, 2 ** 53, -(2 ** 53), 1e308, -1e308, Number.MIN_VALUE, Number.MAX_VALUE,
  Number.EPSILON, NaN, Infinity, -Infinity, 15, 255, 0xffffffff,
  // strings
  '', 'a', 'hello', ' milk, eggs', 'é', 'naïve café', '日本語', '😀', '😀'.repeat(15),
  'a'.repeat(20), 'a'.repeat(19) + '😀', '\ud800', '\udc00', 'a\ud800b', '\udc00\ud800',
  'a\u0000b', '\u0000', '\n', '\r\n\t', '123', 'NaN', 'true', 'com.example.alpha',
  'com.example.beta', 'com.example.\ud800', long,
  // other primitives
  true, false, null, undefined, Symbol('s'), Symbol.iterator, 0n, 1n, -1n, 2n ** 64n,
  // objects
  {}, { keyCode: 1 }, { valueOf: () => 1 }, { toString: () => 'x' }, Object.create(null),
  [], [1], ['a'], new Array(3), new Number(1), new String('x'), new Boolean(true), new Date(0),
  /regex/, new Map(), new Set(), new Uint8Array(4), Buffer.from('abc'), new ArrayBuffer(8),
  Promise.resolve(1), untouchable, new Error('not thrown'),
  // functions
  () => {}, function named() {}, class Klass {}, async () => {}, function* generator() {},
  Math.max, Symbol,
];

module.exports = { argumentPool };
