'use strict';
// The tools the declaration check runs: clang++, found on PATH, and a plain way to run a program
// and keep its output; and how a diagnostic names a file of the project.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

function pathDirs() {
  return (process.env.PATH || '').split(path.delimiter).filter(Boolean);
}

function executable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// clang++ itself, or where only versioned names are installed (Debian's clang++-14), the newest.
function findClang(clang) {
  if (clang) return clang;
  for (const dir of pathDirs()) {
    if (executable(path.join(dir, 'clang++'))) return path.join(dir, 'clang++');
  }
  let best = null;
  for (const dir of pathDirs()) {
    let names;
    try {
      names = fs.readdirSync(dir);
    } catch {
      continue;
    }
    for (const name of names) {
      const match = /^clang\+\+-(\d+)$/.exec(name);
      const file = path.join(dir, name);
      if (match && (!best || Number(match[1]) > best.version) && executable(file)) {
        best = { version: Number(match[1]), file };
      }
    }
  }
  if (!best) throw new Error('no clang++ found on PATH (pass --clang)');
  return best.file;
}

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 30, ...options });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

// How a diagnostic names a file: relative to the project where the file is in it.
function displayName(projectRoot, file) {
  const relative = path.relative(projectRoot, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return file;
  return relative.split(path.sep).join('/');
}

module.exports = { findClang, run, displayName };
