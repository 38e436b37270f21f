'use strict';
// LLVM's tools for Mach-O files (llvm-objdump, llvm-nm, llvm-lipo), found by their plain names
// or with the version suffix some systems give them (Debian's llvm-lipo-14).
const fs = require('node:fs');
const path = require('node:path');

// An LLVM tool by its plain name, or with the version suffix some systems give it.
function llvmTool(name) {
  const dirs = (process.env.PATH ?? '').split(path.delimiter).filter(Boolean);
  for (const dir of fs.existsSync('/usr/lib') ? fs.readdirSync('/usr/lib') : []) {
    if (/^llvm-\d+$/.test(dir)) dirs.push(path.join('/usr/lib', dir, 'bin'));
  }
  for (const dir of dirs) {
    const candidates = [name];
    try {
      for (const entry of fs.readdirSync(dir)) if (entry.startsWith(`${name}-`)) candidates.push(entry);
    } catch {
      continue;
    }
    for (const candidate of candidates) {
      if (/^[\w.+-]+$/.test(candidate) && fs.existsSync(path.join(dir, candidate))) {
        return path.join(dir, candidate);
      }
    }
  }
  throw new Error(`${name} not found: install LLVM's binary tools (on Debian: apt-get install llvm)`);
}

module.exports = { llvmTool };
