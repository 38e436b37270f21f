'use strict';
// The check at the end of a stress stretch: what the desktop still counts alive, and its faults,
// once the add-on is stopped, the main run loop pumped, queued events delivered and whatever
// JavaScript no longer holds collected. The caller drops its own references first (texts it read
// or received): what is left then is the add-on's, whatever the seed did to V8's collections.
const { setImmediate: nextTurn } = require('node:timers/promises');
const { collectGarbage } = require('../../node/support/collect_garbage');

async function leftAlive({ ostwick, desktop }) {
  ostwick?.stop();
  desktop.pump();
  for (let i = 0; i < 3; i += 1) await nextTurn();
  await collectGarbage();
  return { live: desktop.liveObjects(), faults: desktop.faults() };
}

module.exports = { leftAlive };
