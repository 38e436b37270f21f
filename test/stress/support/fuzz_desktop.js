'use strict';
// Random changes to the simulated desktop, made between fuzzed calls of the add-on: applications
// come and go (some built on Chromium), focus moves, values change, activations and notifications
// are posted, trust is taken and given, applications hang and answer again, modifier keys are
// held, time passes, the main run loop runs in the mode of a menu's tracking now and then, and
// every operation that may fail is made to fail now and then. It keeps what a check of the add-on's results
// needs to know (trust, bundle identifiers, which Node-API failures are outstanding).
const valueKinds = [
  (r) => r.pick(['', 'text', 'élan', '😀 emoji', 'a\u0000b', '\ud800 lone', 'x'.repeat(r.below(300))]),
  (r) => r.pick([0, -1, 3.5, NaN, 1e300]),
  (r) => r.chance(0.5),
  (r) => ({ range: { location: r.below(40) - 5, length: r.below(10) } }),
  (r) => ({ point: { x: r.next() * 100, y: -r.next() * 100 } }),
  () => null,
];

const names = ['Alpha', '', 'Ünïcödé', '😀', 'a\u0000b', '\ud800', null];
const bundles = ['com.example.alpha', 'com.example.beta', 'com.example.alpha', '', 'a\u0000b',
  'com.example.\ud800', null];
const notifications = ['AXValueChanged', 'AXFocusedUIElementChanged', 'AXTitleChanged', '', '\ud800'];

// The operations desktop.inject takes, with options that make sense for each.
const injections = [
  ['AXObserverCreate', (r) => r.pick([{}, { withValue: true }, { result: 0 }, { result: -25204 }])],
  ['AXUIElementCreateApplication', () => ({})],
  ['AXUIElementCopyAttributeValue', (r) => r.pick([{}, { withValue: true },
    { attribute: 'AXValue' }, { attribute: 'AXFocusedUIElement' },
    { attribute: 'AXSelectedTextRange', withValue: true }, { result: -25212 }])],
  ['AXObserverGetRunLoopSource', () => ({})],
  ['AXObserverAddNotification', (r) => r.pick([{}, { result: -25209 }])],
  ['CGEventCreateKeyboardEvent', (r) => r.pick([{}, { skip: r.below(6) }])],
  ['addObserverForName', () => ({})],
  ['napi_create_threadsafe_function', () => ({})],
  ['napi_set_named_property', () => ({})],
];

// Exceptions the README allows from a failing Node-API call: which function makes the call.
const napiCallers = {
  napi_create_threadsafe_function: 'start',
  napi_set_named_property: 'getFocusedRange',
};

class FuzzDesktop {
  constructor(desktop, random) {
    this.desktop = desktop;
    this.random = random;
    this.changes = 0;
    this.injected = 0;
  }

  // plainHost: nothing runs the main run loop but the add-on itself (a plain Node.js process);
  // otherwise the host runs it, here whenever a change pumps it.
  scene({ plainHost = false } = {}) {
    const { desktop } = this;
    desktop.reset();
    desktop.setApplicationRunning(!plainHost);
    this.plainHost = plainHost;
    desktop.setRecording(false);
    this.trusted = true;
    this.apps = new Map();    // pid -> { bundleId, elements: [] }
    this.nextPid = 100;
    this.outstanding = { napi_create_threadsafe_function: 0, napi_set_named_property: 0 };
    this.addApplication('Alpha', 'com.example.alpha');
    this.addApplication('Beta', 'com.example.beta');
    for (const pid of this.apps.keys()) this.addElement(pid, true);
    this.setFrontmost(this.random.pick([...this.apps.keys()]));
  }

  // As at start-up: the workspace reports it at once.
  setFrontmost(pid) {
    this.desktop.setFrontmost(pid);
    this.reported = pid;
  }

  // Where the host runs the main run loop, a turn brings the workspace's report up to date.
  // The workspace's refresh is on the main queue, which every common mode serves.
  pump(mode) {
    this.desktop.pump(mode);
    this.reported = this.desktop.frontmost();
  }

  addApplication(name, bundleId) {
    const pid = this.nextPid;
    this.nextPid += 1;
    this.desktop.addApplication({
      pid, name, bundleId, acceptsActivation: this.random.chance(0.8),
      manualAccessibility: this.random.chance(0.3),
    });
    this.apps.set(pid, { bundleId, elements: [] });
    return pid;
  }

  addElement(pid, focus) {
    const r = this.random;
    const element = this.desktop.addElement(pid, {
      value: r.pick(valueKinds)(r),
      selectedRange: r.chance(0.7) ? { range: { location: r.below(20), length: r.below(5) } } : null,
    });
    this.apps.get(pid).elements.push(element);
    if (focus) this.desktop.setFocused(pid, element, { notify: r.chance(0.5) });
    return element;
  }

  anyPid() {
    return this.random.pick([...this.apps.keys()]);
  }

  anyElement() {
    const app = this.apps.get(this.anyPid());
    return app === undefined || app.elements.length === 0 ? 0 : this.random.pick(app.elements);
  }

  // One random change.
  change() {
    const { desktop, random: r } = this;
    this.changes += 1;
    const roll = r.below(100);
    const pid = this.anyPid();
    if (roll < 25) {
      const element = this.anyElement();
      if (element !== 0) desktop.setValue(element, r.pick(valueKinds)(r), { notify: r.chance(0.9) });
    } else if (roll < 33) {
      if (pid !== undefined) desktop.activate(pid);
    } else if (roll < 38) {
      if (pid !== undefined) desktop.setFocused(pid, r.chance(0.2) ? 0 : this.addElement(pid, false));
    } else if (roll < 42) {
      const element = this.anyElement();
      if (element !== 0) desktop.setSelectedRange(element, r.pick(valueKinds)(r));
    } else if (roll < 45) {
      if (this.apps.size < 6) this.addApplication(r.pick(names), r.pick(bundles));
    } else if (roll < 47) {
      if (pid !== undefined && this.apps.size > 1) {
        desktop.removeApplication(pid);
        this.apps.delete(pid);
      }
    } else if (roll < 49) {
      const element = this.anyElement();
      if (element !== 0) desktop.removeElement(element);
    } else if (roll < 52) {
      if (pid !== undefined) this.setFrontmost(r.chance(0.1) ? 0 : pid);
    } else if (roll < 54) {
      desktop.postActivationWithoutApplication();
    } else if (roll < 58) {
      if (pid !== undefined) {
        const app = this.apps.get(pid);
        const element = r.chance(0.3) || app.elements.length === 0 ? 0 : r.pick(app.elements);
        desktop.notify(pid, element, r.pick(notifications));
      }
    } else if (roll < 61) {
      this.trusted = r.chance(0.7);
      desktop.setTrusted(this.trusted);
    } else if (roll < 64) {
      if (pid !== undefined) desktop.setResponsive(pid, r.chance(0.6));
    } else if (roll < 66) {
      desktop.setModifierFlags(r.pick([0, 0x100000, 0x20000, 0x840000, 0x800000]));
    } else if (roll < 78) {
      this.inject();
    } else {
      // Time passes, so that the add-on's tries of a failed setup come due now and then.
      if (r.chance(0.3)) desktop.advanceClock(0.25);
      // A menu's tracking runs the main run loop in a mode of its own now and then.
      this.pump(r.chance(0.2) ? 'NSEventTrackingRunLoopMode' : undefined);
    }
  }

  inject() {
    const [operation, options] = this.random.pick(injections);
    const count = 1 + this.random.below(3);
    this.desktop.inject(operation, { ...options(this.random), count });
    if (operation in this.outstanding) this.outstanding[operation] += count;
    this.injected += 1;
  }

  // Whether an exception from `name` may come from an injected Node-API failure; if so, one
  // outstanding failure is taken as spent.
  explainsException(name) {
    for (const [operation, caller] of Object.entries(napiCallers)) {
      if (caller === name && this.outstanding[operation] > 0) {
        this.outstanding[operation] -= 1;
        return true;
      }
    }
    return false;
  }

  // The bundle identifier frontmostBundleId must give now: UTF-8 up to a NUL, "" for none and
  // for one without a UTF-8 form (a desktop failure, never thrown). In a plain host the add-on
  // lets the main run loop catch up first, so the answer is current; where the host runs the
  // loop, it is what the workspace reported at the last turn, as AppKit's is.
  frontmostBundleId() {
    const app = this.apps.get(this.plainHost ? this.desktop.frontmost() : this.reported);
    if (app === undefined || app.bundleId === null || /\p{Cs}/u.test(app.bundleId)) return '';
    return app.bundleId.split('\u0000')[0];
  }
}

module.exports = { FuzzDesktop };
