'use strict';
// What a test needs to wait for ostwick's events without hanging: a callback for start() that
// keeps every event, and next(count), which takes the next `count` events in order, or fails
// after a timeout with what did come. Internal to lib/: the simulated entry point hands it out.
const kDefaultTimeoutMs = 2000;
// The longest delay a Node.js timer keeps: above it, setTimeout warns and fires after 1 ms.
const kLongestTimerMs = 2 ** 31 - 1;

function describe(events) {
  return events.length === 0 ? 'none' : JSON.stringify(events);
}

// The error of a timeout that is not one: a number of milliseconds, 0 or more, or Infinity.
function invalidTimeout(timeout) {
  if (typeof timeout === 'number' && timeout >= 0) return null;
  return new RangeError('collectEvents: a timeout is a number of milliseconds, 0 or more, or ' +
                        `Infinity, not ${String(timeout)}`);
}

// A timeout as a timer takes it: Infinity waits for ever (null), and one longer than a timer
// keeps is the longest it keeps.
function timerDelay(timeout) {
  return timeout === Infinity ? null : Math.min(timeout, kLongestTimerMs);
}

function collectEvents({ timeout = kDefaultTimeoutMs } = {}) {
  const invalid = invalidTimeout(timeout);
  if (invalid !== null) throw invalid;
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
      if (!Number.isSafeInteger(count) || count < 0) {
        return Promise.reject(new RangeError(
          `collectEvents: next(count) takes a whole number of events, 0 or more, not ${String(count)}`));
      }
      if (waiting !== null) {
        return Promise.reject(new Error('collectEvents: next() called while another next() waits'));
      }
      const limit = options.timeout ?? timeout;
      const invalidLimit = invalidTimeout(limit);
      if (invalidLimit !== null) return Promise.reject(invalidLimit);
      const delay = timerDelay(limit);
      return new Promise((resolve, reject) => {
        // Ref'd on purpose: with nothing else left to run, the timeout still ends the wait.
        const timer = delay === null ? undefined : setTimeout(() => {
          waiting = null;
          const more = events.slice(taken);
          reject(new Error(`expected ${count} more event${count === 1 ? '' : 's'} within ` +
                           `${limit} ms, and ${more.length} came: ${describe(more)}. ` +
                           `Every event seen: ${describe(events)}`));
        }, delay);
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
