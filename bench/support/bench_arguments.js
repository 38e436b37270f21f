'use strict';
// The command line of `npm run bench`: benchmark names to run only those, and
// `--against <commit>` (or `--against=<commit>`) to measure that commit's build beside ours.
const usage = 'usage: npm run bench -- [--against <commit>] [benchmark name...]';

// { against: the commit as given or null, only: names, empty for all }; throws with the usage on
// what it cannot take. `known` is the list of benchmark names.
function parseBenchArguments(argv, known) {
  const parsed = { against: null, only: [] };
  for (let i = 0; i < argv.length; i += 1) {
    const argument = argv[i];
    let commit = null;
    if (argument === '--against') {
      commit = argv[i + 1];
      i += 1;
      if (commit === undefined || commit.startsWith('-')) {
        throw new Error(`--against needs a commit\n${usage}`);
      }
    } else if (argument.startsWith('--against=')) {
      commit = argument.slice('--against='.length);
      if (commit === '') throw new Error(`--against needs a commit\n${usage}`);
    } else if (argument.startsWith('-')) {
      throw new Error(`unknown option ${argument}\n${usage}`);
    } else if (!known.includes(argument)) {
      throw new Error(`no benchmark ${argument}: there are ${known.join(', ')}\n${usage}`);
    } else {
      if (!parsed.only.includes(argument)) parsed.only.push(argument);
      continue;
    }
    if (parsed.against !== null) throw new Error(`--against is given twice\n${usage}`);
    parsed.against = commit;
  }
  return parsed;
}

module.exports = { parseBenchArguments, usage };
