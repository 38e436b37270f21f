'use strict';
// Running a child process under ThreadSanitizer. Node itself is not instrumented: its own
// reports are noise here, so only reports with a frame in one of our libraries count.
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const ourLibraries = ['libsimdesktop.so', 'libsimdesktop.dylib', 'ostwick.node', 'insertion.node',
  'simdesktop_control.node'];

// What a child needs in its environment to run under ThreadSanitizer: the runtime loaded before
// Node, reports that do not change the exit status (ours are counted from the output), and no
// reports about signal handlers, which Node installs uninstrumented, nor of the races inside
// Node itself that node.tsan-suppressions names.
function threadSanitizerEnvironment() {
  const runtime = execFileSync('g++', ['-print-file-name=libtsan.so'], { encoding: 'utf8' }).trim();
  const suppressions = path.join(__dirname, 'node.tsan-suppressions');
  return {
    LD_PRELOAD: runtime,
    TSAN_OPTIONS: 'report_signal_unsafe=0 exitcode=0 history_size=4 second_deadlock_stack=1 ' +
      `suppressions="${suppressions}"`,
  };
}

// The reports in a child's standard error that have a frame in our libraries, each as its text.
function ourReports(stderr) {
  const reports = [];
  const blocks = stderr.split(/^==================$/m);
  for (const block of blocks) {
    if (!block.includes('WARNING: ThreadSanitizer:')) continue;
    const frames = block.split('\n').filter((line) => /^\s+#\d+ /.test(line));
    if (frames.some((frame) => ourLibraries.some((library) => frame.includes(`(${library}+`)))) {
      reports.push(block.trim());
    }
  }
  return reports;
}

// Frames of the standard library, node-addon-api and the like, inlined into ours.
const plumbing = /^\s+#\d+ (std::|__gthread|__invoke|_M_invoke|Napi::|napi_value__\* Napi::|operator\(\))/;

// Standard error without the reports, which are Node's own when they are not ours.
function withoutReports(stderr) {
  return stderr.split(/^==================$/m)
    .filter((block) => !block.includes('WARNING: ThreadSanitizer:')).join('');
}

// The first line and our own frames of a report, enough to tell reports apart.
function summary(report) {
  const lines = report.split('\n');
  const ours = lines.filter((line) => !plumbing.test(line) &&
    ourLibraries.some((library) => line.includes(`(${library}+`)));
  return [lines.find((line) => line.includes('WARNING: ThreadSanitizer:')), ...ours.slice(0, 6)]
    .map((line) => line.trim()).join('\n  ');
}

module.exports = { threadSanitizerEnvironment, ourReports, summary, withoutReports };
