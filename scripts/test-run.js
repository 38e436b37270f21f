'use strict';
// The steps of `npm test` and their summary. Every step runs, whatever the steps before it gave,
// unless it needs a build that failed; each step's output goes through as it comes, and the
// counts are read from it: the node test runner's closing lines, CTest's last line. At the end
// one summary lists every step with its outcome and how long it took, and the exit code is 1 when
// any failed. A step that ran no tests is "skipped", with why: it proved nothing, so it must not
// read as passed.
const { spawn } = require('node:child_process');

// Node's test runner ends with "# pass 3" lines (TAP) or "ℹ pass 3" (its default reporter on a
// terminal). A test file that holds no test is reported as one passing test named by the file's
// path (absolute under Node.js 20, as given under 22: a path without spaces, where a test's name
// such as "... of this Node.js" has them), which is not a test: it is taken out of the passes
// and named.
function nodeCounts(output) {
  const count = (name) => {
    const found = [...output.matchAll(new RegExp(`^(?:#|ℹ) ${name} (\\d+)$`, 'gm'))];
    return found.length === 0 ? null : Number(found[found.length - 1][1]);
  };
  const [pass, fail, skipped, cancelled] = ['pass', 'fail', 'skipped', 'cancelled'].map(count);
  if (pass === null && fail === null) return null;
  // TAP: the file's "# Subtest:" line, then at once its "ok" (nothing of its own in between);
  // the default reporter: a top-level test with no subtests, named by the file's path.
  const emptyFiles = [
    ...output.matchAll(/^# Subtest: (\/.*\.[cm]?js|[^\s/]\S*\.[cm]?js)\nok \d+ - \1$/gm),
    ...output.matchAll(/^✔ (\/.*\.[cm]?js|[^\s/]\S*\.[cm]?js) \([\d.]+ms\)$/gm),
  ].length;
  const plural = (n, what) => `${n} ${what}${n === 1 ? '' : 's'}`;
  return [`${Math.max(0, (pass ?? 0) - emptyFiles)} passed`, `${fail ?? 0} failed`,
    ...(cancelled ? [`${cancelled} cancelled`] : []), ...(skipped ? [`${skipped} skipped`] : []),
    ...(emptyFiles ? [`${plural(emptyFiles, 'file')} without tests`] : [])]
    .join(', ');
}

// "100% tests passed, 0 tests failed out of 57", or "No tests were found!!!" when CTest found
// none, which it counts as success.
function ctestCounts(output) {
  if (/^No tests were found/m.test(output)) return '0 passed, 0 failed';
  const match = /tests passed, (\d+) tests? failed out of (\d+)/.exec(output);
  if (!match) return null;
  const [failed, total] = [Number(match[1]), Number(match[2])];
  return `${total - failed} passed, ${failed} failed`;
}

// A passing step whose counts say that no test passed or failed ran none.
function ranNoTests(counts) {
  const match = /^(\d+) passed, (\d+) failed/.exec(counts || '');
  return match !== null && match[1] === '0' && match[2] === '0';
}

// "0.4 s", "12.0 s", "3 min 05 s".
function formatDuration(ms) {
  const tenths = Math.round(Math.max(0, ms) / 100);
  if (tenths < 600) return `${(tenths / 10).toFixed(1)} s`;
  const whole = Math.round(ms / 1000);
  return `${Math.floor(whole / 60)} min ${String(whole % 60).padStart(2, '0')} s`;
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

// `write` takes each line of the summary, `now` is the clock (both replaced by tests), and
// `notes` are lines the summary ends with (what a quick run left out).
function createRun({ write = (line) => console.log(line), now = Date.now, notes = [] } = {}) {
  const began = now();
  const results = [];  // { name, outcome: 'passed' | 'failed' | 'skipped', detail, ms }
  // When the step in progress began, or the last result was recorded: where a result that
  // another runner reports starts its time.
  let mark = began;
  const start = () => {
    mark = now();
    return mark;
  };
  const since = (from) => {
    mark = now();
    return mark - from;
  };
  const add = (name, outcome, detail, ms) => {
    results.push({ name, outcome, detail: detail || null, ms });
    return outcome !== 'failed';
  };
  // A passing step with counts of no test is skipped.
  const counted = (name, passed, counts, ms) => {
    if (passed && ranNoTests(counts)) {
      const rest = counts.replace(/^0 passed, 0 failed(, )?/, '');
      return add(name, 'skipped', `ran no tests${rest ? `: ${rest}` : ''}`, ms);
    }
    return add(name, passed ? 'passed' : 'failed', counts, ms);
  };
  return {
    // A step done in this process: `body` returns false when it failed, { skipped: why } when
    // it had nothing to do, a detail string or anything else when it passed; a throw fails it,
    // with the error's first line and no stack trace.
    async step(name, body) {
      const from = start();
      try {
        const value = await body();
        if (value?.skipped) return add(name, 'skipped', value.skipped, since(from));
        return add(name, value === false ? 'failed' : 'passed',
          typeof value === 'string' ? value : null, since(from));
      } catch (error) {
        if (error.message) console.error(`# ${name}: ${error.message.split('\n')[0]}`);
        return add(name, 'failed', null, since(from));
      }
    },
    // A suite run as its own program; `counts` reads its closing lines. `spawnProgram` is what
    // a test of this file replaces.
    async program(name, command, args, {
      counts = () => null, spawnProgram = runProgram, ...options
    } = {}) {
      const from = start();
      const { status, output } = await spawnProgram(command, args, options);
      return counted(name, status === 0, counts(output), since(from));
    },
    // A step not run at all.
    skip(name, why) {
      add(name, 'skipped', why, null);
    },
    // A result that another runner reports as it goes (the stress runs), or one that failed
    // before its program could start, with its counts or null; it took the time since the step
    // began or since the last result.
    record(name, passed, counts) {
      counted(name, passed, counts, since(mark));
    },
    // Prints the summary; returns the exit code.
    finish() {
      write('\n# summary');
      for (const { name, outcome, detail, ms } of results) {
        const took = ms === null ? '' : `, ${formatDuration(ms)}`;
        write(`#   ${name}: ${outcome}${took}${detail ? ` (${detail})` : ''}`);
      }
      const tally = (outcome) => results.filter((result) => result.outcome === outcome).length;
      const failed = tally('failed');
      write(`# steps: ${tally('passed')} passed, ${tally('skipped')} skipped, ${failed} failed, ` +
            `in ${formatDuration(now() - began)}`);
      for (const note of notes) write(`# ${note}`);
      // The tests of every step together, as one plain closing line; a step that failed without
      // counts (a build, a throw) counts as one failure, so the line never reads as all passed.
      let passedTests = 0;
      let failedTests = 0;
      let anyCounts = false;
      for (const { outcome, detail } of results) {
        const counts = /(\d+) passed, (\d+) failed/.exec(detail || '');
        if (counts) {
          anyCounts = true;
          passedTests += Number(counts[1]);
          failedTests += Number(counts[2]);
        } else if (outcome === 'failed') {
          failedTests += 1;
        }
      }
      if (anyCounts) write(`tests: ${passedTests} passed, ${failedTests} failed`);
      return failed === 0 ? 0 : 1;
    },
  };
}

module.exports = { createRun, ctestCounts, formatDuration, nodeCounts };
