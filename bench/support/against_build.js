'use strict';
// The build of another commit for `npm run bench -- --against <commit>`: that commit checked out
// in a worktree of its own under build-against/, its release build made there by its own
// scripts/build.js with the simulated platform (against this checkout's node_modules, so
// without the network), and everything removed again once the benchmarks are done.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

function git(root, args) {
  return execFileSync('git', ['-C', root, ...args], { encoding: 'utf8', stdio: 'pipe' }).trim();
}

// Shows what a failed step printed, then fails.
function run(program, args, options) {
  try {
    execFileSync(program, args, { ...options, stdio: 'pipe', maxBuffer: 1 << 30 });
  } catch (error) {
    process.stdout.write(error.stdout ?? '');
    process.stderr.write(error.stderr ?? '');
    throw error;
  }
}

// { commit: its short hash, out: its build's out folder, remove() }.
function buildAgainst(root, commit) {
  let hash;
  try {
    hash = git(root, ['rev-parse', '--verify', '--quiet', `${commit}^{commit}`]);
  } catch {
    throw new Error(`--against ${commit}: no such commit here`);
  }
  const short = git(root, ['rev-parse', '--short', hash]);
  const dir = path.join(root, 'build-against', short);
  const remove = () => {
    try {
      git(root, ['worktree', 'remove', '--force', dir]);
    } catch {
      fs.rmSync(dir, { recursive: true, force: true });
      git(root, ['worktree', 'prune']);
    }
    // build-against/ itself goes once it holds no other build.
    if (fs.readdirSync(path.dirname(dir)).length === 0) fs.rmdirSync(path.dirname(dir));
  };
  if (fs.existsSync(dir)) remove();  // left by a run that was stopped
  git(root, ['worktree', 'add', '--detach', dir, hash]);
  try {
    fs.symlinkSync(path.join(root, 'node_modules'), path.join(dir, 'node_modules'), 'dir');
    console.log(`building ${short} (Release, simulated) in ${path.relative(root, dir)}`);
    run(process.execPath, ['-e', "require('./scripts/build').build({ dir: 'build', " +
      "type: 'Release', platform: 'simulated', quiet: true })"], { cwd: dir });
  } catch (error) {
    remove();
    throw error;
  }
  return { commit: short, out: path.join(dir, 'build', 'out'), remove };
}

module.exports = { buildAgainst };
