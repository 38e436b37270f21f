'use strict';
// The package's JavaScript face: the add-ons ostwick and insertion and the Fn key watcher
// pelloran, all from the build that `npm install` made. Every export is a plain value, so that
// Node's ES module loader sees each name, and importing never loads an add-on: a host that only
// watches Fn never does, a host that never captures a target never loads insertion, and a missing
// build fails only when its add-on is used.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const readline = require('node:readline');
const {
  addonPath, buildCommand, insertionPath, isSimulated, pelloranPath, prebuilt, rebuildCommand,
} = require('./build');
const { bundled, bundledError } = require('./bundled');
const fnChannel = require('./fn_channel');
const { startThrowingToHost } = require('./host_exceptions');
const insertion = require('./insert_text');
const secureInputChanges = require('./secure_input_changes');
const permissionChanges = require('./permissions');
const { pelloranRunsOn, pelloranTooOld } = require('./prebuilds');
const { keyCodes, modifiers } = require('./keys');
const { isTriggerKey, unknownKeyError } = require('./trigger_keys');
const { watcherError } = require('./watcher_error');

const kFunctions = ['start', 'stop', 'getFocusedValue', 'getFocusedRange', 'isAxTrusted',
  'postKeyChord', 'typeText', 'activateApp', 'frontmostBundleId'];

// The add-on at `file`, loaded on first use. A missing or unloadable one is an Error that names
// the path tried and the command that builds it.
const loaded = new Map();
function loadAddon(file) {
  if (loaded.has(file)) return loaded.get(file);
  if (bundled) throw bundledError('dictation-native');
  if (!fs.existsSync(file)) {
    throw new Error(`dictation-native: the add-on is not built (tried ${file}). ` +
                    `Build it with ${buildCommand}.`);
  }
  let addon;
  try {
    addon = require(file);
  } catch (cause) {
    // A prebuild that does not load here (musl, a glibc older than 2.28) is replaced by a build
    // from source, which a package manager that ran no install script must be asked for.
    const fix = prebuilt ? `Build it with ${buildCommand}` : `Rebuild it with ${rebuildCommand}`;
    throw new Error(`dictation-native: the add-on at ${file} cannot be loaded ` +
                    `(${cause.message}). ${fix}.`, { cause });
  }
  loaded.set(file, addon);
  return addon;
}

// The add-on's nine functions. Each loads the add-on on its first call and is then replaced by
// the add-on's own function, so later calls go straight to it; start's callback throws to the
// host as any Node.js callback does (see host_exceptions.js).
const ostwick = {};
for (const name of kFunctions) {
  ostwick[name] = function (...args) {
    const addon = loadAddon(addonPath);
    for (const each of kFunctions) ostwick[each] = addon[each];
    ostwick.start = startThrowingToHost(addon.start);
    return ostwick[name](...args);
  };
}

// What has keyboard focus now, the current keyboard layout, and a key chord by the character its
// key types (see lib/index.d.ts), from the add-on insertion, which the first call of any loads.
function captureTarget() {
  return loadAddon(insertionPath).captureTarget();
}

// The text around the caret of what has keyboard focus: { before, selection, after, range, role,
// subrole, password, bounds } or null (see lib/index.d.ts), from the add-on insertion.
function getFocusedContext(options) {
  return loadAddon(insertionPath).getFocusedContext(options);
}

function keyboardLayout() {
  return loadAddon(insertionPath).keyboardLayout();
}

function postChord(...args) {
  return loadAddon(insertionPath).postChord(...args);
}

// Whether a process holds secure event input and which ({ enabled, pid }), what macOS does on a
// lone Fn press ({ action, value, remapped }), and the changes of the first (see lib/index.d.ts),
// from the add-on insertion.
function secureInput() {
  return loadAddon(insertionPath).secureInput();
}

function fnKeyUsage() {
  return loadAddon(insertionPath).fnKeyUsage();
}

function onSecureInputChange(callback) {
  return secureInputChanges.subscribe(secureInput, callback);
}

// Puts the text where the user is typing (see lib/index.d.ts): a Promise of { inserted, method,
// verified, reason }, one insertion at a time.
function insertText(text, options) {
  return insertion.insertText(() => loadAddon(insertionPath), text, options);
}

// The privacy permissions (see lib/index.d.ts), from the add-on insertion.
function permissions() {
  return loadAddon(insertionPath).permissions();
}

function requestPermission(kind) {
  return loadAddon(insertionPath).requestPermission(kind);
}

function openPrivacySettings(kind) {
  return loadAddon(insertionPath).openPrivacySettings(kind);
}

function onPermissionsChange(callback) {
  return permissionChanges.onPermissionsChange(() => loadAddon(insertionPath), callback);
}

// Starts pelloran with pipes on its standard input and output and calls onEvent(event, line)
// for each line it writes ("ready", "fnDown", "fnUp", "error", "secureInputOn" with the holder's
// pid when known, "secureInputOff"). `key` names the key to watch instead of Fn (see
// lib/trigger_keys.js; "fnDown" and "fnUp" stay the lines' names); a name it does not know is a
// TypeError, thrown at once. onError(error) hears of a program that cannot be started and of
// pelloran's own error line (see lib/watcher_error.js); onExit(code, signal) follows once,
// whatever happened. stop() closes pelloran's standard input, which ends it with status 0.
// Nothing here throws later, from an event.
function startFnWatcher(onEvent, { onError, onExit, key } = {}) {
  if (key !== undefined && !isTriggerKey(key)) throw unknownKeyError('startFnWatcher', key);
  let exited = false;
  const exit = (code, signal) => {
    if (exited) return;
    exited = true;
    onExit?.(code, signal);
  };
  // pelloran is built for macOS 12 and later: on an older macOS it is not started at all, and
  // the host hears why, as it would of a program that cannot start; so too from a bundle, where
  // it is not found.
  let error = null;
  if (bundled) error = bundledError('dictation-native');
  else if (process.platform === 'darwin' && !pelloranRunsOn('darwin', os.release())) {
    error = Object.assign(new Error(`dictation-native: ${pelloranTooOld(os.release())}`),
      { code: 'ENOTSUP' });
  }
  if (error !== null) {
    process.nextTick(() => {
      onError?.(error);
      exit(null, null);
    });
    return { child: null, stop() {} };
  }
  // On the simulated desktop the watcher's keyboard is driven through a channel of its own.
  const stdio = isSimulated ? ['pipe', 'pipe', 'ignore', 'pipe'] : ['pipe', 'pipe', 'ignore'];
  // Without a key pelloran is started as it always was, with no argument.
  const child = spawn(pelloranPath, key === undefined ? [] : ['--key', key], { stdio });
  child.on('error', (error) => {
    onError?.(error);
    // A program that never started has no exit to wait for.
    if (child.pid === undefined) exit(null, null);
  });
  child.on('exit', exit);
  // Writing to a watcher that has ended fails with EPIPE; that is its exit, already reported.
  child.stdin.on('error', () => {});
  child.stdout.on('error', () => {});
  if (isSimulated && child.stdio[3]) fnChannel.attachChannel(child.stdio[3]);

  readline.createInterface({ input: child.stdout }).on('line', (text) => {
    let line;
    try {
      line = JSON.parse(text);
    } catch {
      return;  // never happens: every line is one JSON object
    }
    secureInputChanges.watcherLine(line);
    onEvent(line.event, line);
    if (line.event === 'error') onError?.(watcherError(line));
  });
  let stopped = false;
  return {
    child,
    stop() {
      if (stopped) return;
      stopped = true;
      child.stdin.end();
    },
  };
}

module.exports = {
  ostwick, captureTarget, getFocusedContext, insertText, keyboardLayout, postChord, pelloranPath, startFnWatcher, isSimulated,
  keyCodes, modifiers,
  secureInput, onSecureInputChange, fnKeyUsage,
  permissions, requestPermission, openPrivacySettings, onPermissionsChange,
};
