'use strict';
// Builds the deliverables as npm install does (build, Release) and the test build with the
// benchmarks' modules (build-test, Release, tests on), then runs every bench/<name>/run.js in
// turn, or the ones named. They print figures and assert nothing.
//   npm run bench -- [--against <commit>] [benchmark name...]
// --against builds that commit's release build in a worktree of its own (build-against/) and
// measures it beside ours in the same runs, each figure "÷ before" naming its short hash.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { build, root } = require('./build');
const { parseBenchArguments } = require('../bench/support/bench_arguments');
const { buildAgainst } = require('../bench/support/against_build');

const names = fs.readdirSync(path.join(root, 'bench')).sort()
  .filter((name) => fs.existsSync(path.join(root, 'bench', name, 'run.js')));
let options;
try {
  options = parseBenchArguments(process.argv.slice(2), names);
} catch (error) {
  console.error(error.message);
  process.exit(2);
}

const out = build({ dir: 'build-test', type: 'Release', tests: true, platform: 'simulated' });
// The deliverables measured are the build npm install makes, which off macOS is simulated.
if (process.platform !== 'darwin') build({ dir: 'build', type: 'Release', platform: 'simulated' });
const against = options.against ? buildAgainst(root, options.against) : null;
const env = { ...process.env, DICTATION_BUILD_OUT: out };
if (against) {
  env.DICTATION_BENCH_AGAINST_OUT = against.out;
  env.DICTATION_BENCH_AGAINST_COMMIT = against.commit;
}
try {
  for (const name of options.only.length > 0 ? options.only : names) {
    console.log(`\n# ${name}`);
    execFileSync(process.execPath, [path.join(root, 'bench', name, 'run.js')], {
      cwd: root, stdio: 'inherit', env,
    });
  }
} finally {
  against?.remove();
}
