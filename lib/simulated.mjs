// dictation-native/simulated for ES modules: the one desktop that require() gives (the same
// object, so a test's CommonJS helpers and its ES modules drive one world), with each of its
// functions as a named export. Node finds a CommonJS module's names by reading its source, and
// simulated.js exports an object built before it, whose names that reading cannot see.
import desktop from './simulated.js';

export default desktop;
export const {
  isSimulated, reset, collectEvents, addApplication, frontmost, keyFocus, setFrontmost,
  setSecureInput, secureInputHolder, setTrusted, setPostEventAccess, setPermission, permission,
  openedUrls, setSystemVersion, holdModifiers, setKeyboardLayout, keyboardLayout, pressFn,
  releaseFn, pressKey, releaseKey, failNextWatcherOpen, setPreference, setPasteboard, pasteboard,
  pasteboardChangeCount, clipboardHistory, setRecording, keyboardEvents, postedEventCount,
  pendingEventCount, activationRequests, calls, clearRecords, inject, setAutoRun, setHost, pump,
  copiedStringUnits, liveObjects, faults,
} = desktop;
