'use strict';
// A folder to be the whole PATH of an install that must compile nothing: `node` (the given
// Node.js), the shell that package managers run scripts with, and the named tools found on this
// PATH (npm, say), each a link; no cmake, make, compiler or linker can be found from it.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

function makeCompilerFreeBin(bin, node, tools = []) {
  const found = (tool) => fs.realpathSync(
    execFileSync('sh', ['-c', `command -v ${tool}`], { encoding: 'utf8' }).trim());
  fs.symlinkSync(node, path.join(bin, 'node'));
  fs.symlinkSync(found('sh'), path.join(bin, 'sh'));
  for (const tool of tools) fs.symlinkSync(found(tool), path.join(bin, tool));
  return bin;
}

module.exports = { makeCompilerFreeBin };
