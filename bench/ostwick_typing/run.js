'use strict';
// Memory and reads while typing into a large field with ostwick started: 8,000 characters typed
// with typeText into a focused text field of 1 MiB of ASCII, in a plain Node.js host (a child
// process per case, host.js, so that each peak resident set is its own), typed two ways:
//  - in one burst: one typeText call, which posts its 400 key events of 20 units at once, as a
//    dictated transcript is typed;
//  - paced: 400 typeText calls of 20 units, one a millisecond, across many passes of the main
//    run loop.
// For each it prints the "value" events delivered, the text they carried, the reads of the
// field's value (counted in the simulated desktop's call trace), and the rise of the peak
// resident set, beside the floor: one read and one event per pass of the main run loop that had
// changes to take (counted from the ticks of the add-on's timer, each one turn of the loop), each
// carrying the field once. The passes that read, and the most reads one of them made, are
// counted too: a platform that serves queued notifications over several passes (the simulated
// desktop serves one an iteration, and the add-on's turn is bounded) may give an implementation
// that reads once a pass more passes to read in than the typing made. The same typing with ostwick loaded but not started is the simulated
// application's own part (its field's text is edited in this process, a copy per key); the rise
// beyond it is ours. The floor is measured as well, in memory: a host that reads the field once
// in each pass with typing and drops the text (host.js, `floor`). Then the bound, with whether it holds: a peak rise of ours at most 2 MiB
// plus one copy of the field, and at most one read in any pass. It prints, never asserts.
// With `npm run bench -- --against <commit>` the same cases run on that commit's build, named by
// its short hash.
//   node bench/ostwick_typing/run.js   (after npm install, e.g. npm run bench)
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const builds = require('../support/builds');

const MiB = 1024 * 1024;
const host = path.join(__dirname, 'host.js');
const before = builds.against ? `before (${builds.against.commit})` : null;

function runCase(out, mode, pacing) {
  const result = spawnSync(process.execPath, [host, out, mode, pacing], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${mode} ${pacing} failed: ${result.stderr}`);
  return JSON.parse(result.stdout);
}

const mib = (bytes) => `${(bytes / MiB).toFixed(1)} MiB`;
const times = (count, what) => `${count} ${what}${count === 1 ? '' : what.endsWith('s') ? 'es' : 's'}`;

// What one build gave, with our rise beyond the typing alone.
function describeRun(run, alone) {
  const own = run.peakRise - alone.peakRise;
  return {
    own,
    line: `${times(run.events, '"value" event')}, ${mib(run.units)} delivered (a byte a character), ` +
      `${times(run.reads, 'read')} of the value in ${times(run.readingPasses, 'pass')} (at most ` +
      `${run.mostReadsInAPass} in one); peak RSS rise ${mib(run.peakRise)}, ` +
      `${mib(own)} beyond the typing alone` + (run.latest ? '' : '; the last event was not the ' +
      'latest text') + (run.otherEvents > 0 ? `; ${run.otherEvents} other events` : ''),
  };
}

function main() {
  console.log(builds.describe([['ostwick', builds.deliverable('ostwick.node')],
    ...(builds.against ? [[before, builds.deliverable('ostwick.node', builds.against.out)]] : [])]));
  console.log('typing 8,000 characters into a focused 1 MiB field of ASCII, ostwick started in a ' +
    'plain Node.js host (its 15 ms timer turns the main run loop), a child process per case');
  for (const [pacing, title] of [
    ['burst', 'in one burst (one typeText call: 400 key events of 20 units at once)'],
    ['paced', 'paced (400 typeText calls of 20 units, one a millisecond)'],
  ]) {
    const alone = runCase(builds.measuredOut, 'alone', pacing);
    const ours = runCase(builds.measuredOut, 'started', pacing);
    const floor = runCase(builds.measuredOut, 'floor', pacing);
    const field = ours.fieldBytes;
    const floorUnits = ours.passes * field;
    console.log(`  ${title}:`);
    console.log(`    passes of the main run loop with changes to take: ${ours.passes} (of ` +
      `${ours.ticks} ticks of the add-on's timer until drained, ${ours.drainedMs.toFixed(0)} ms)`);
    const mine = describeRun(ours, alone);
    console.log(`    ours:   ${mine.line}`);
    console.log(`    floor:  one read and one event per pass: ${times(ours.passes, 'read')}, ` +
      `${times(ours.passes, 'event')}, at most ${mib(floorUnits)} delivered`);
    console.log(`    floor, measured (a read with getFocusedValue in each pass with typing, its ` +
      `string dropped): ${times(floor.events, 'read')} in ${times(floor.passes, 'pass')}, peak ` +
      `RSS rise ${mib(floor.peakRise)}, ${mib(floor.peakRise - alone.peakRise)} beyond the typing ` +
      `alone; ours ÷ floor beyond the typing alone: ` +
      `${floor.peakRise - alone.peakRise > MiB / 4 ? ((ours.peakRise - alone.peakRise) / (floor.peakRise - alone.peakRise)).toFixed(2) : 'n/a (the floor rose less than 0.25 MiB)'}`);
    console.log(`    typing alone (ostwick loaded, not started): peak RSS rise ${mib(alone.peakRise)}` +
      (alone.peakReset ? '' : ' (the peak could not be reset: it covers the setting up)'));
    const bound = 2 * MiB + field;
    const rssHolds = mine.own <= bound;
    const readsHold = ours.mostReadsInAPass <= 1;
    console.log(`    bound:  peak RSS rise beyond the typing alone at most 2 MiB plus one copy of ` +
      `the field (${mib(bound)}): ${mib(mine.own)}, ${rssHolds ? 'holds' : 'does not hold'}; ` +
      `reads at most one per pass: at most ${ours.mostReadsInAPass} in a pass, ` +
      `${readsHold ? 'holds' : 'does not hold'}`);
    if (builds.against) {
      const earlier = runCase(builds.against.out, 'started', pacing);
      const theirs = describeRun(earlier, alone);
      const over = (a, b) => (b > 0 ? (a / b).toFixed(2) : 'n/a');
      console.log(`    ${before}: ${theirs.line}; ${times(earlier.passes, 'pass')} with changes`);
      console.log(`    ours ÷ ${before}: events ${over(ours.events, earlier.events)}, delivered ` +
        `${over(ours.units, earlier.units)}, reads ${over(ours.reads, earlier.reads)}, peak RSS ` +
        `rise beyond the typing alone ${over(mine.own, theirs.own)}`);
    }
  }
}

main();
