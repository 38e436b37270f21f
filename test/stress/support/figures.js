'use strict';
// The figures of a stress run: each suite adds what it did (calls, cycles, workers, values, and
// the faults it found), and the run prints them at the end. With STRESS_FIGURES naming a file,
// each suite appends one JSON line there for the runner (scripts/stress.js) to print; otherwise
// it prints its own.
const fs = require('node:fs');

function reportFigures(name, figures) {
  const file = process.env.STRESS_FIGURES;
  // The runner names the build when it runs a suite against more than one.
  const suite = process.env.STRESS_BUILD ? `${name}, ${process.env.STRESS_BUILD}` : name;
  if (file) {
    fs.appendFileSync(file, `${JSON.stringify({ suite, ...figures })}\n`);
  } else {
    process.stdout.write(`# ${suite}: ${formatFigures(figures)}\n`);
  }
}

function formatFigures(figures) {
  return Object.entries(figures)
    .map(([name, value]) => `${name} ${typeof value === 'number' ? value.toLocaleString('en-US') : value}`)
    .join(', ');
}

module.exports = { reportFigures, formatFigures };
