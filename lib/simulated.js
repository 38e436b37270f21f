'use strict';
// dictation-native/simulated: the simulated desktop, for an app's own tests on a machine without
// macOS. The app's code stays as it is: it uses ostwick and startFnWatcher from the main entry
// point, and they run against the desktop that a test sets up here. Loading this entry point
// starts the simulated main run loop from the host's event loop, as Electron runs the real one.
const fs = require('node:fs');
const { isMainThread } = require('node:worker_threads');
const {
  addonPath, buildCommand, controlPath, out, platform, prebuilt, rebuildCommand,
} = require('./build');
const { bundled, bundledError } = require('./bundled');
const { collectEvents } = require('./event_collector');
const fnChannel = require('./fn_channel');
const { isTriggerKey, unknownKeyError } = require('./trigger_keys');

if (bundled) throw bundledError('dictation-native/simulated');
if (platform === null || (platform === 'simulated' && !fs.existsSync(controlPath))) {
  // Only platform.json is there when a build stopped half way.
  throw new Error(`dictation-native/simulated: the package is not built (tried ${controlPath}). ` +
                  `Build it with ${buildCommand}.`);
}
if (platform !== 'simulated') {
  throw new Error('dictation-native/simulated: this build calls the real macOS frameworks. The ' +
                  'simulated desktop is in a simulated build: every build off macOS, or on a Mac ' +
                  `one made with DICTATION_PLATFORM=simulated in the environment of ${rebuildCommand}.`);
}
if (!isMainThread) {
  throw new Error('dictation-native/simulated: loaded on a worker thread, but the simulated ' +
                  "desktop's main run loop, like macOS's, runs on the process's main thread only. " +
                  'Run your test files in processes: node --test does by default; Vitest with ' +
                  "pool: 'forks' (its default from Vitest 2); Jest without workerThreads (its " +
                  'default); AVA with workerThreads: false; Mocha runs them on the main thread.');
}

let control;
try {
  control = require(controlPath);
} catch (cause) {
  // As for the add-ons (index.js): a prebuild that does not load here wants a build from source.
  const fix = prebuilt ? `Build it with ${buildCommand}` : `Rebuild it with ${rebuildCommand}`;
  throw new Error(`dictation-native/simulated: ${controlPath} cannot be loaded ` +
                  `(${cause.message}). ${fix}.`, { cause });
}

const { kIOReturnNotPermitted } = require('./watcher_error');

let recording = false;
let nextPid = 1000;

// Tells the watchers who holds secure event input now. Called after every control call that can
// move it, so that they hear it in order with Fn, and from the desktop itself when it moved on
// its own (an application that ostwick activated, with a password field focused).
function syncSecureInput() {
  fnChannel.setSecureInput(control.secureInputHolder());
}
control.onSecureInputChange(syncSecureInput);
// A watcher opens the keyboards only while the host holds Input Monitoring, as on a Mac.
fnChannel.setListenPermission(() => control.permission('inputMonitoring').state === 'granted');

class SimulatedElement {
  constructor(application, id) {
    this.application = application;
    this.id = id;
  }

  get value() {
    return control.elementValue(this.id);
  }

  set value(value) {
    control.setValue(this.id, value);
  }

  get selection() {
    return control.selectedRange(this.id);
  }

  set selection(range) {
    control.setSelectedRange(this.id, range === null ? null : { range });
  }

  // Sets the value without telling observers, as when a scene is set up.
  setValueQuietly(value) {
    control.setValue(this.id, value, { notify: false });
  }

  // The element goes away: the application's later calls on it fail.
  remove() {
    control.removeElement(this.id);
    syncSecureInput();
  }
}

class SimulatedApplication {
  constructor({
    pid, name, bundleId, acceptsActivation, manualAccessibility, enhancedUserInterface, panel,
    ignoresAccessibilityWrites, readsKeyCodes, inputMethod, eventDelay,
  }) {
    this.pid = pid;
    this.name = name;
    this.bundleId = bundleId;
    this.acceptsActivation = acceptsActivation;
    this.manualAccessibility = manualAccessibility;
    this.enhancedUserInterface = enhancedUserInterface;
    this.panel = panel;
    this.ignoresAccessibilityWrites = ignoresAccessibilityWrites;
    this.readsKeyCodes = readsKeyCodes;
    this.inputMethod = inputMethod;
    this.eventDelay = eventDelay;
  }

  // What the application's input method holds in its composition ('' without one).
  composition() {
    return control.composition(this.pid);
  }

  // What "AXEnhancedUserInterface" was last set to on the application element (null: never).
  get enhancedUserInterfaceSet() {
    return control.enhancedUserInterface(this.pid);
  }

  // A text element (role "AXTextField"): its text and its selection (a caret at the end unless
  // given). A secure one is a password field (subrole "AXSecureTextField"). Its text suite: the
  // parameterized attributes unless parameterizedAttributes is false, its text at position on
  // screen, the caret's bounds unless caretBounds is false (see the types).
  addTextField({
    value = '', selection, secure = false, web = false, selectedTextSettable = true,
    parameterizedAttributes = true, position = { x: 0, y: 0 }, caretBounds = true,
  } = {}) {
    const range = selection ?? { location: value.length, length: 0 };
    const field = this.addElement({
      value, selectedRange: { range }, role: 'AXTextField',
      subrole: secure === true ? 'AXSecureTextField' : null, web, selectedTextSettable,
    });
    control.setTextSuite(field.id, { parameterizedAttributes, x: position.x, y: position.y, caretBounds });
    return field;
  }

  // Any element, with any value the accessibility interface may give (see the types).
  addElement({
    value = null, selectedRange = null, role = null, subrole = null, web = false,
    selectedTextSettable = true,
  } = {}) {
    // Editable web content: its value changes are posted on the page's web area, which holds it
    // ("editable"), or on the web area and then on the element itself ("control", an <input>).
    let options = { value, selectedRange };
    if (web === 'editable' || web === 'control') {
      const area = control.addElement(this.pid, { value: null, selectedRange: null });
      control.setRole(area, 'AXWebArea');
      options = { ...options, parent: area, valueChangesPostedOn: area,
                  valueChangesAlsoOnItself: web === 'control' };
    }
    const id = control.addElement(this.pid, options);
    if (role !== null) control.setRole(id, role);
    if (subrole !== null) control.setSubrole(id, subrole);
    if (selectedTextSettable !== true) control.setSelectedTextSettable(id, selectedTextSettable);
    return new SimulatedElement(this, id);
  }

  // The application's non-activating panel takes the keys (an application added with panel:
  // true): it has keyboard focus while the frontmost application stays frontmost and active,
  // until an application is activated.
  takeKeyFocus() {
    control.takeKeyFocus(this.pid);
  }

  // Moves the application's keyboard focus (null: to nothing); observers are told unless
  // notify is false.
  focus(element, { notify = true } = {}) {
    control.setFocused(this.pid, element === null ? 0 : element.id, { notify });
    syncSecureInput();
  }

  // The user brings the application to the front: the workspace announces the activation.
  activate() {
    control.activate(this.pid);
    syncSecureInput();
  }

  quit() {
    control.removeApplication(this.pid);
    syncSecureInput();
  }

  // A hung application answers no accessibility call: each waits for its timeout (on a virtual
  // clock, no real time passes) and fails.
  setResponsive(responsive) {
    control.setResponsive(this.pid, responsive);
  }
}

// The CGEventFlags of each bit of the modifier mask that postKeyChord takes.
const kModifierFlags = [[1, 0x100000], [2, 0x20000], [4, 0x80000], [8, 0x40000]];

const applications = new Map();

function setKey(where, key, pressed) {
  if (!isTriggerKey(key)) throw unknownKeyError(where, key);
  syncSecureInput();
  fnChannel.setKey(key, pressed);
}

// Whether ostwick is started. The add-on answers itself where this thread has loaded it: start()
// while started returns true whatever its argument, and while stopped, without a callback, it
// throws its TypeError and starts nothing. That holds also when none of its platform
// registrations could be made. Where it is not loaded here, what the desktop holds for it.
function ostwickStarted() {
  const file = fs.existsSync(addonPath) ? fs.realpathSync(addonPath) : null;
  const loaded = file === null ? undefined : require.cache[file]?.exports;
  if (loaded !== undefined) {
    try {
      return loaded.start() === true;
    } catch (error) {
      if (error instanceof TypeError) return false;
    }
  }
  return control.activationObserverCount() > 0 || control.observers().length > 0;
}

const desktop = {
  isSimulated: true,

  // Forgets every application, element, event, record and armed failure. Call it between tests,
  // while ostwick is stopped: the add-on would go on following what is no longer there, and hear
  // of nothing again, so reset() throws instead. Recording stays as set (off unless switched on).
  // Fn watchers are separate processes with keyboards of their own and go on running.
  reset() {
    if (ostwickStarted()) {
      throw new Error('dictation-native/simulated: reset() while ostwick is started would end ' +
                      'its events without a word. Call ostwick.stop() first, in t.after() or a ' +
                      'finally block, so that a failing test stops it too.');
    }
    control.reset();
    control.setRecording(recording);
    fnChannel.reset();
    syncSecureInput();
    applications.clear();
    nextPid = 1000;
  },

  // Collects ostwick's events for a test: start(events.callback), then await events.next(n).
  collectEvents,

  addApplication({
    name = null, bundleId = null, pid, acceptsActivation = true, manualAccessibility = false,
    enhancedUserInterface = false, panel = false, ignoresAccessibilityWrites = false,
    readsKeyCodes = false, inputMethod = null, eventDelay = 0,
  } = {}) {
    const application = new SimulatedApplication({
      pid: pid ?? nextPid++, name, bundleId, acceptsActivation, manualAccessibility,
      enhancedUserInterface, panel, ignoresAccessibilityWrites, readsKeyCodes, inputMethod,
      eventDelay,
    });
    control.addApplication(application);
    applications.set(application.pid, application);
    return application;
  },

  // The frontmost application, or null.
  frontmost() {
    return applications.get(control.frontmost()) ?? null;
  },

  // The application that has keyboard focus: a panel that took it, else the frontmost one; null
  // for none.
  keyFocus() {
    return applications.get(control.keyFocus()) ?? null;
  },

  // Makes an application frontmost (null: none) without any announcement, as at start-up.
  setFrontmost(application) {
    control.setFrontmost(application === null ? 0 : application.pid);
    syncSecureInput();
  },

  // A process turns secure event input on or off (an application, or a pid of any process: a
  // password manager, a terminal's secure keyboard entry, the login window). While any holds it,
  // Fn watchers get no values from keyboards, and their session names the holder.
  setSecureInput(process, on) {
    control.setSecureInput(typeof process === 'number' ? process : process.pid, on === true);
    syncSecureInput();
  },
  // The pid that holds secure event input, 0 when it is off.
  secureInputHolder: () => control.secureInputHolder(),

  // Whether the host holds the Accessibility permission (isAxTrusted()), and with it the
  // permission to post events.
  setTrusted(trusted) {
    control.setTrusted(trusted);
  },

  // The permission to post events alone: without it what the host posts is dropped.
  setPostEventAccess(granted) {
    control.setPostEventAccess(granted);
  },

  // A privacy permission ("accessibility", "inputMonitoring", "postEvents") as TCC holds it
  // ("granted", "denied", "unknown": never asked), what the user answers when a request prompts
  // while it is unknown, and for accessibility a stale grant (see the types).
  setPermission(kind, state, { onPrompt = 'granted', stale = false } = {}) {
    control.setPermission(kind, state, onPrompt, stale);
  },
  // { state, stale, prompts }: what TCC holds now, and how many times a request prompted.
  permission: (kind) => control.permission(kind),
  // The URLs the host asked the workspace to open, in order, since the last reset.
  openedUrls: () => control.openedUrls(),

  // The major version of macOS (13 after a reset): from 14 activation is cooperative.
  setSystemVersion(major) {
    control.setSystemVersion(major);
  },

  // The user holds these modifier keys (the bits of postKeyChord's mask; 0: none) while the host
  // posts keyboard events, which take them on as they are made.
  holdModifiers(mask) {
    let flags = 0;
    for (const [bit, flag] of kModifierFlags) if ((mask & bit) !== 0) flags += flag;
    control.setModifierFlags(flags);
  },

  // The current keyboard layout ("us" after a reset): what the text input sources report and
  // what keys type on it.
  setKeyboardLayout(name) {
    control.setKeyboardLayout(name);
  },
  keyboardLayout: () => control.keyboardLayout(),

  // Fn, for every watcher that startFnWatcher started and that still runs.
  // Secure input that moved on its own (an application that ostwick activated, with a password
  // field focused) is told first, so that the watchers hear it before this Fn value, as a Mac's
  // keyboards fall silent at once.
  pressFn() {
    desktop.pressKey('fn');
  },
  releaseFn() {
    desktop.releaseKey('fn');
  },
  // Any key a watcher can be told to watch (startFnWatcher's key option): the keyboard reports
  // Fn and the right-hand modifiers, its consumer control collection the dictation and Globe
  // keys. Each watcher hears only its own key.
  pressKey(key) {
    setKey('pressKey', key, true);
  },
  releaseKey(key) {
    setKey('releaseKey', key, false);
  },
  // The next watcher cannot open the HID manager: by default as without Input Monitoring.
  failNextWatcherOpen(result = kIOReturnNotPermitted) {
    fnChannel.failNextOpen(result);
  },

  // The current user's preferences, as `defaults write` sets them (null removes the key): the
  // domain is an application's identifier or "kCFPreferencesAnyApplication" (the global domain);
  // currentHost keeps it at this host's level (the ByHost files, `defaults -currentHost`).
  setPreference(domain, key, value, { currentHost = false } = {}) {
    control.setPreference(domain, key, value ?? null, currentHost === true);
  },

  // The general pasteboard: someone else copies these items ([{ type: string or Buffer }]), one
  // change; read them back, the change count, and what the clipboard manager kept.
  setPasteboard: (items) => control.setPasteboard(items),
  pasteboard: () => control.pasteboard(),
  pasteboardChangeCount: () => control.pasteboardChangeCount(),
  clipboardHistory: () => control.clipboardHistory(),

  // Records for tests to read: the platform calls, the keyboard events posted, the activation
  // requests. Off by default, so a long-lived host keeps nothing per event.
  setRecording(on) {
    recording = on === true;
    control.setRecording(recording);
  },
  keyboardEvents: () => control.keyboardEvents(),
  postedEventCount: () => control.postedEventCount(),
  pendingEventCount: () => control.pendingEventCount(),
  activationRequests: () => control.activationRequests(),
  calls: () => control.calls(),
  clearRecords() {
    control.clearKeyboardEvents();
    control.clearCalls();
  },

  // Makes platform calls fail (see the types for the operations and options).
  inject: (operation, options) => control.inject(operation, options),

  // The main run loop runs from the host's event loop by default; a test that pumps it by hand
  // switches that off.
  setAutoRun: (on) => control.setAutoRun(on),
  // An Electron main process runs its application and with it the main run loop; a plain
  // Node.js process runs neither, and ostwick turns the loop itself while started.
  setHost(kind) {
    if (kind !== 'electron' && kind !== 'plain') {
      throw new TypeError('setHost(kind): kind must be "electron" or "plain"');
    }
    control.setApplicationRunning(kind === 'electron');
    control.setAutoRun(kind === 'electron');
  },
  pump: () => control.pump(),

  // The UTF-16 units that readers copied out of platform strings (CFStringGetCharacters) since
  // the last reset: how much of a text the host took into its own memory.
  copiedStringUnits: () => control.copiedStringUnits(),

  // The ownership accounting: objects still alive, and faults such as a double release.
  liveObjects: () => control.liveObjects(),
  faults: () => control.faults(),
};

control.setRecording(false);
control.setAutoRun(true);

module.exports = desktop;
