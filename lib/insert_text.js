'use strict';
// insertText: the insertion add-on's runs, one at a time, with the host's timers between their
// steps. A run restores the user's pasteboard before its result is given, so the next run never
// takes the previous transcript for the user's contents.

// Resolves once every insertion asked for before it has ended, however it ended.
let last = Promise.resolve();

function wait(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function drive(addon, run) {
  // A host that ends in the middle of a paste gets the user's pasteboard back first.
  const ending = () => addon.endInsertion(run);
  process.once('exit', ending);
  try {
    for (;;) {
      const step = addon.stepInsertion(run);
      if (step.done) {
        const { inserted, method, verified, reason } = step;
        return { inserted, method, verified, reason };
      }
      await wait(step.wait);
    }
  } finally {
    process.removeListener('exit', ending);
    addon.endInsertion(run);
  }
}

// `loadInsertion` loads the add-on. The arguments are checked first (a TypeError rejects at once),
// before the run waits for its turn: the target is compared and everything else is done only
// when its turn comes.
function insertText(loadInsertion, text, options) {
  let addon;
  let run;
  try {
    addon = loadInsertion();
    run = addon.beginInsertion(text, options);
  } catch (error) {
    return Promise.reject(error);
  }
  const turn = last.then(() => drive(addon, run));
  last = turn.catch(() => {});
  return turn;
}

module.exports = { insertText };
