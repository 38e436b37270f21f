'use strict';
// The Error that startFnWatcher hands onError for pelloran's "error" line.

// kIOReturnNotPermitted: what opening the HID manager gives without Input Monitoring.
const kIOReturnNotPermitted = -536870174;

const kInputMonitoring =
  'dictation-native: the Fn watcher cannot read the keyboard without the Input Monitoring ' +
  'permission. Grant it to this application (macOS charges it to the app that started the ' +
  'watcher, not to pelloran) in System Settings > Privacy & Security > Input Monitoring, then ' +
  'start the watcher again; if it is still refused, quit and reopen the application.';

// The open result that ends the line's message, in signed decimal ("Failed to open
// IOHIDManager: -536870174"), or null for a line that has none.
function openResult(message) {
  const match = /^Failed to open IOHIDManager: (-?\d+)$/.exec(message ?? '');
  return match === null ? null : Number(match[1]);
}

// An Error with `line` (the line as pelloran wrote it, all its fields) and, for a refusal for
// want of Input Monitoring, reason "input-monitoring", the open result as `result` and a message
// that says what to do.
function watcherError(line) {
  const result = openResult(line.message);
  if (result === kIOReturnNotPermitted) {
    return Object.assign(new Error(kInputMonitoring), { reason: 'input-monitoring', result, line });
  }
  return Object.assign(new Error(line.message), result === null ? { line } : { result, line });
}

module.exports = { watcherError, kIOReturnNotPermitted };
