'use strict';
// Drives the add-on through started periods on two simulated applications and keeps, beside
// it, the events that the README says must arrive: every event emitted while started, once, in
// the order emitted, to the callback of the period that emitted it, also across stop() and the
// next start(). Each value set is a sequence number, so that order is plain to check. A "value"
// queued right behind one of the same element and started period, while JavaScript has not yet
// taken that one, replaces it; here JavaScript runs only between periods, so within a period
// every "value" of an element that follows one of it replaces that one.
const { setImmediate: nextTurn } = require('node:timers/promises');

class RestartModel {
  constructor({ ostwick, desktop }) {
    this.ostwick = ostwick;
    this.desktop = desktop;
    this.log = [];        // [callback id, kind, payload] as they arrive
    this.expected = [];   // the same, as they must arrive
    this.sources = [];    // for each expected "value": its period and element; null otherwise
    this.period = 0;      // the started period, counted
    this.waiting = [];    // emitted only once the main run loop is pumped
    this.insideCall = 0;  // an event must never arrive from inside an add-on call
    this.reentered = 0;
    this.sequence = 0;
    this.cycles = 0;
    this.started = null;
    this.callbacks = new Map();
  }

  scene() {
    const { desktop } = this;
    desktop.reset();
    desktop.setRecording(false);  // nothing kept per event
    this.apps = {
      7: { name: 'Alpha', bundleId: 'com.example.alpha' },
      9: { name: 'Beta', bundleId: 'com.example.beta' },
    };
    for (const [pid, app] of Object.entries(this.apps)) {
      desktop.addApplication({ pid: Number(pid), ...app });
      app.text = `${app.name} text`;
      app.field = desktop.addElement(Number(pid), { value: app.text });
      desktop.setFocused(Number(pid), app.field, { notify: false });
    }
    this.front = 7;
    desktop.setFrontmost(7);
  }

  // The callback with this id; the same id gives the same function each time.
  callback(id) {
    if (!this.callbacks.has(id)) {
      this.callbacks.set(id, (kind, payload) => {
        if (this.insideCall > 0) this.reentered += 1;
        this.log.push([id, kind, payload]);
      });
    }
    return this.callbacks.get(id);
  }

  #call(name, ...args) {
    this.insideCall += 1;
    try {
      return this.ostwick[name](...args);
    } finally {
      this.insideCall -= 1;
    }
  }

  start(id) {
    this.#call('start', this.callback(id));
    this.started = id;
    this.cycles += 1;
    this.period += 1;
    // start reports the frontmost application's focused text.
    this.#due([id, 'value', this.apps[this.front].text], this.front);
  }

  // An event now due, of the frontmost application `pid` for a "value"; a "value" replaces the
  // one due last when that is of the same element and period.
  #due(event, pid = null) {
    const source = pid === null ? null : { period: this.period, element: this.apps[pid].field };
    const last = this.sources.at(-1);
    if (source !== null && last != null && last.period === source.period &&
        last.element === source.element) {
      this.expected[this.expected.length - 1] = event;
      return;
    }
    this.expected.push(event);
    this.sources.push(source);
  }

  stop() {
    this.#call('stop');
    this.started = null;
    // Notifications still waiting for the run loop were never delivered, so never emitted.
    this.waiting = [];
  }

  // Sets the frontmost field's text `count` times, each change delivered by a pump of its own.
  // The events wait in the host's queue, until this thread yields, each replacing the one before
  // it. Unpumped, the notifications wait for the run loop instead, and a stop drops them.
  values(count, { pumped = true } = {}) {
    const app = this.apps[this.front];
    for (let i = 0; i < count; i += 1) {
      const text = String(this.sequence);
      this.sequence += 1;
      this.desktop.setValue(app.field, text);
      app.text = text;
      if (this.started !== null) this.waiting.push([[this.started, 'value', text], this.front]);
      if (pumped) this.pump();
    }
  }

  pump() {
    this.desktop.pump();
    for (const [event, pid] of this.waiting) this.#due(event, pid);
    this.waiting = [];
  }

  // The other application comes to the front: "app", then its focused text.
  switchApplication() {
    this.front = this.front === 7 ? 9 : 7;
    this.desktop.activate(this.front);
    if (this.started !== null) {
      const app = this.apps[this.front];
      this.waiting.push([[this.started, 'app', app.name], null],
                        [[this.started, 'value', app.text], this.front]);
    }
    this.pump();
  }

  // Lets the host deliver what was queued: until everything expected has arrived, and then a
  // few turns more, in which nothing else may come.
  async drain({ turns = 20000 } = {}) {
    for (let i = 0; i < turns && this.log.length < this.expected.length; i += 1) await nextTurn();
    for (let i = 0; i < 5; i += 1) await nextTurn();
  }

  // Where arrivals first depart from the expected sequence, or null when they match.
  firstDeparture() {
    const length = Math.max(this.log.length, this.expected.length);
    for (let i = 0; i < length; i += 1) {
      const got = this.log[i];
      const want = this.expected[i];
      if (got === undefined || want === undefined || got.some((part, j) => part !== want[j])) {
        return { index: i, got: this.log.slice(i, i + 4), want: this.expected.slice(i, i + 4) };
      }
    }
    return null;
  }

  // Events due that never arrived, and arrivals that were not due (or came twice).
  losses() {
    const key = (event) => event.join('\u0001');
    const due = new Map();
    for (const event of this.expected) due.set(key(event), (due.get(key(event)) ?? 0) + 1);
    let extra = 0;
    for (const event of this.log) {
      const left = due.get(key(event)) ?? 0;
      if (left === 0) extra += 1;
      else due.set(key(event), left - 1);
    }
    let missing = 0;
    for (const left of due.values()) missing += left;
    return { missing, extra };
  }

  // How many events arrived where another was due: a count to compare runs with.
  misplaced() {
    let count = 0;
    const length = Math.max(this.log.length, this.expected.length);
    for (let i = 0; i < length; i += 1) {
      const got = this.log[i];
      const want = this.expected[i];
      if (got === undefined || want === undefined || got.some((part, j) => part !== want[j])) count += 1;
    }
    return count;
  }
}

module.exports = { RestartModel };
