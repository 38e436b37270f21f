'use strict';
// The command line of npm run bench: which benchmarks, and the commit to measure against.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { parseBenchArguments } = require('../../bench/support/bench_arguments');

const known = ['ostwick_events', 'ostwick_typing', 'pelloran'];

test('names pick benchmarks and --against takes a commit in either spelling', () => {
  for (const [argv, expected] of [
    [[], { against: null, only: [] }],
    [['pelloran', 'ostwick_typing', 'pelloran'], { against: null, only: ['pelloran', 'ostwick_typing'] }],
    [['--against', 'HEAD~3'], { against: 'HEAD~3', only: [] }],
    [['ostwick_events', '--against=e9d18e7'], { against: 'e9d18e7', only: ['ostwick_events'] }],
  ]) {
    assert.deepEqual(parseBenchArguments(argv, known), expected, argv.join(' '));
  }
});

test('what it cannot take is refused with the usage', () => {
  for (const [argv, message] of [
    [['--against'], /--against needs a commit/],
    [['--against', '--fast'], /--against needs a commit/],
    [['--against='], /--against needs a commit/],
    [['--against', 'a', '--against', 'b'], /given twice/],
    [['--fast'], /unknown option --fast/],
    [['typing'], /no benchmark typing: there are ostwick_events, ostwick_typing, pelloran/],
  ]) {
    assert.throws(() => parseBenchArguments(argv, known),
      (error) => message.test(error.message) && /usage: npm run bench/.test(error.message),
      argv.join(' '));
  }
});
