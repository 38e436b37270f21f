'use strict';
// What a test needs to wait for ostwick's events without hanging: a callback for start() that
// keeps every event, and next(count), which takes the next `count` events in order, or fails
// after a timeout with what did come. Internal to lib/: the simulated entry point hands it out.
const kDefaultTimeoutMs = 2000;

function describe(events) {
  return events.length === 0 ? 'none' : JSON.stringify(events);
}

function collectEvents({ timeout = kDefaultTimeoutMs } = {}) {
  const events = [];
  let taken = 0;  // events that next() has handed out
  let waiting = null;  // the pending next(): { count, resolve }

  const settle = () => {
    if (waiting === null || events.length - taken < waiting.count) return;
    const { count, resolve } = waiting;
    waiting = null;
    const batch = events.slice(taken, taken + count);
    taken += count;
    resolve(batch);
  };

  return {
    events,
    callback: (kind, payload) => {
      events.push([kind, payload]);
      settle();
    },
    next(count = 1, options = {}) {
      if (waiting !== null) {
        return Promise.reject(new Error('collectEvents: next() called while another next() waits'));
      }
      const limit = options.timeout ?? timeout;
      return new Promise((resolve, reject) => {
        // Ref'd on purpose: with nothing else left to run, the timeout still ends the wait.
        const timer = setTimeout(() => {
          waiting = null;
          const more = events.slice(taken);
          reject(new Error(`expected ${count} more event${count === 1 ? '' : 's'} within ` +
                           `${limit} ms, and ${more.length} came: ${describe(more)}. ` +
                           `Every event seen: ${describe(events)}`));
        }, limit);
        waiting = {
          count,
          resolve: (batch) => {
            clearTimeout(timer);
            resolve(batch);
          },
        };
        settle();
      });
    },
  };
}

module.exports = { collectEvents };
