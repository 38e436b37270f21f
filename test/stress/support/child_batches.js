'use strict';
// Batches of rounds, each batch in a child process of its own and all at once, for the worker
// suites. A child prints one JSON line { figures, problems } and exits 0 when it found none; an
// abort, a signal, a hang or (under ThreadSanitizer, STRESS_SANITIZER=thread) a report with a
// frame in our libraries is a failure too.
const os = require('node:os');
const { runNode, lastJsonLine, describeExit } = require('./child');
const { threadSanitizerEnvironment, ourReports, summary, withoutReports } = require('./thread_sanitizer');

const underThreadSanitizer = process.env.STRESS_SANITIZER === 'thread';

// How many children to run side by side for `rounds` rounds.
function childCount(rounds) {
  return Math.max(1, Math.min(os.availableParallelism(), 8, rounds));
}

// Runs `script` once per entry of `argsList` (each a JSON-able object), and adds the children's
// figures into `totals`. With `pinned`, each child runs on one CPU of its own where taskset
// exists. Returns the failures, as text.
async function runBatches(script, argsList, totals, { pinned = false } = {}) {
  // glibc tells of a heap it finds corrupted on the terminal, not on standard error, unless asked.
  const environment = { LIBC_FATAL_STDERR_: '1', ...(underThreadSanitizer ? threadSanitizerEnvironment() : {}) };
  const results = await Promise.all(argsList.map((args, index) => runNode(script, [JSON.stringify(args)], {
    env: environment, timeoutMs: underThreadSanitizer ? 900000 : 300000,
    cpu: pinned ? index : undefined,
  })));
  const failures = [];
  results.forEach((result, index) => {
    const output = lastJsonLine(result.stdout);
    if (output !== null) {
      for (const [name, value] of Object.entries(output.figures)) totals[name] = (totals[name] ?? 0) + value;
    }
    const reports = underThreadSanitizer ? ourReports(result.stderr) : [];
    const problems = output === null ? [] : output.problems;
    const crashed = result.code !== 0 || result.signal !== null;
    totals.faults += reports.length + problems.length + (crashed && problems.length === 0 ? 1 : 0);
    const which = `child ${index} (${JSON.stringify(argsList[index])})`;
    if (crashed) {
      const shown = { ...result, stderr: withoutReports(result.stderr) };
      failures.push(`${which}: ${describeExit(shown)}` +
        (problems.length > 0 ? `\nproblems: ${JSON.stringify(problems, null, 1)}` : ''));
    }
    if (reports.length > 0) {
      failures.push(`${which}: ${reports.length} ThreadSanitizer reports in our code, the first:\n` +
        reports.slice(0, 5).map(summary).join('\n'));
    }
  });
  return failures;
}

module.exports = { runBatches, childCount, underThreadSanitizer };
