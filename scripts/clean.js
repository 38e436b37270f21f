'use strict';
// `npm run clean`: removes the build folders at the top of the repository, which are `build/`
// (the install's) and every `build-<name>/` that the scripts make (build-test, build-sanitize,
// build-tsan, build-macos, the fetched Node.js releases in build-nodes, ...), and says which it
// removed. They are matched by name, as .gitignore does, so a build folder added later goes too.
// prebuilds/ (what a release ships) and node_modules/ are not build folders and stay.
const fs = require('node:fs');
const path = require('node:path');

const isBuildFolder = (name) => name === 'build' || name.startsWith('build-');

// Removes them under `root`; returns their names, sorted. A link named like one is removed as a
// link: what it points to is not ours.
function clean(root) {
  const removed = fs.readdirSync(root, { withFileTypes: true })
    .filter((entry) => isBuildFolder(entry.name) && (entry.isDirectory() || entry.isSymbolicLink()))
    .map((entry) => entry.name)
    .sort();
  for (const name of removed) {
    const where = path.join(root, name);
    if (fs.lstatSync(where).isSymbolicLink()) fs.unlinkSync(where);
    else fs.rmSync(where, { recursive: true, force: true });
  }
  return removed;
}

module.exports = { clean };

if (require.main === module) {
  const removed = clean(path.join(__dirname, '..'));
  if (removed.length === 0) {
    console.log('clean: no build folders to remove');
  } else {
    console.log(`clean: removed ${removed.map((name) => `${name}/`).join(', ')}`);
    if (removed.includes('build')) {
      console.log('clean: build/ was the install\'s build, which the package loads; npm install ' +
                  '(or npm rebuild) builds it again');
    }
  }
}
