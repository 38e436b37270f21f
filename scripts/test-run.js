'use strict';
// The steps of `npm test` and their summary. Every step runs, whatever the steps before it gave,
// unless it needs a build that failed; each step's output goes through as it comes, and the
// counts are read from it: the node test runner's closing lines, CTest's last line. At the end
// one summary lists every step, and the exit code is 1 when any failed.
const { spawn } = require('node:child_process');

// Node's test runner ends with "# pass 3" lines (TAP) or "ℹ pass 3" (its default reporter on a
// terminal).
function nodeCounts(output) {
  const count = (name) => {
    const found = [...output.matchAll(new RegExp(`^(?:#|ℹ) ${name} (\\d+)$`, 'gm'))];
    return found.length === 0 ? null : Number(found[found.length - 1][1]);
  };
  const [pass, fail, skipped, cancelled] = ['pass', 'fail', 'skipped', 'cancelled'].map(count);
  if (pass === null && fail === null) return null;
  return [`${pass ?? 0} passed`, `${fail ?? 0} failed`,
    ...(cancelled ? [`${cancelled} cancelled`] : []), ...(skipped ? [`${skipped} skipped`] : [])]
    .join(', ');
}

// "100% tests passed, 0 tests failed out of 57"
function ctestCounts(output) {
  const match = /tests passed, (\d+) tests? failed out of (\d+)/.exec(output);
  if (!match) return null;
  const [failed, total] = [Number(match[1]), Number(match[2])];
  return `${total - failed} passed, ${failed} failed`;
}

// Runs a program, its output passed through and kept; resolves with { status, output }.
function runProgram(command, args, options) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; process.stdout.write(chunk); });
    child.stderr.on('data', (chunk) => { output += chunk; process.stderr.write(chunk); });
    child.on('error', (error) => resolve({ status: null, output: error.message }));
    child.on('close', (status) => resolve({ status, output }));
  });
}

function createRun({ write = (line) => console.log(line) } = {}) {
  const results = [];  // { name, outcome: 'passed' | 'failed' | 'not run', detail }
  return {
    // A step done in this process: `body` returns false when it failed, { skipped: why } when
    // it had nothing to do, a detail string or anything else when it passed; a throw fails it,
    // with the error's first line and no stack trace.
    async step(name, body) {
      try {
        const value = await body();
        if (value?.skipped) {
          results.push({ name, outcome: 'not run', detail: value.skipped });
          return true;
        }
        const passed = value !== false;
        results.push({ name, outcome: passed ? 'passed' : 'failed',
          detail: typeof value === 'string' ? value : null });
        return passed;
      } catch (error) {
        if (error.message) console.error(`# ${name}: ${error.message.split('\n')[0]}`);
        results.push({ name, outcome: 'failed', detail: null });
        return false;
      }
    },
    // A suite run as its own program; `counts` reads its closing lines.
    async program(name, command, args, { counts = () => null, ...options } = {}) {
      const { status, output } = await runProgram(command, args, options);
      results.push({ name, outcome: status === 0 ? 'passed' : 'failed', detail: counts(output) });
      return status === 0;
    },
    skip(name, why) {
      results.push({ name, outcome: 'not run', detail: why });
    },
    // A result that another runner reports (the stress runs), with its counts or null.
    record(name, passed, counts) {
      results.push({ name, outcome: passed ? 'passed' : 'failed', detail: counts });
    },
    // Prints the summary; returns the exit code.
    finish() {
      write('\n# summary');
      for (const { name, outcome, detail } of results) {
        write(`#   ${name}: ${outcome}${detail ? ` (${detail})` : ''}`);
      }
      const failed = results.filter((result) => result.outcome === 'failed').length;
      write(failed === 0 ? '# every step passed' : `# ${failed} of ${results.length} steps failed`);
      // The tests of every step together, as one plain closing line; a step that failed without
      // counts (a build, a throw) counts as one failure, so the line never reads as all passed.
      let passedTests = 0;
      let failedTests = 0;
      let counted = false;
      for (const { outcome, detail } of results) {
        const counts = /(\d+) passed, (\d+) failed/.exec(detail || '');
        if (counts) {
          counted = true;
          passedTests += Number(counts[1]);
          failedTests += Number(counts[2]);
        } else if (outcome === 'failed') {
          failedTests += 1;
        }
      }
      if (counted) write(`tests: ${passedTests} passed, ${failedTests} failed`);
      return failed === 0 ? 0 : 1;
    },
  };
}

module.exports = { createRun, ctestCounts, nodeCounts };
