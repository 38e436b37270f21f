// Types of the native layer: the add-ons ostwick and insertion and the Fn key watcher pelloran.
/// <reference types="node" />

/** The kinds of event that start()'s callback receives. */
export type EventKind = 'app' | 'focus' | 'value';

/**
 * The add-on. Every function runs synchronously on the JavaScript thread, which must be the
 * process's main thread. Desktop failures (no permission, no frontmost application, no focused
 * element) show as false, "" or null, never as exceptions.
 */
export interface Ostwick {
  /**
   * Starts following the frontmost application. callback(kind, payload) is called later on the
   * JavaScript thread: "app" with the newly active application's name, "focus" with "" when the
   * focused element changes, "value" with the focused element's complete text as of delivery (a
   * burst of changes is read once per pass of the main run loop and may give one event). Returns
   * true; also when already started (then the argument is ignored). Throws a TypeError
   * "start(callback) — callback is required" when callback is not a function. An exception that
   * callback throws reaches process.on('uncaughtException'), as any Node.js callback's does.
   */
  start(callback: (kind: EventKind, payload: string) => void): true;
  /** Stops following; events already queued are still delivered. */
  stop(): void;
  /** The focused element's text, "" when there is none. */
  getFocusedValue(): string;
  /** The focused element's selected range in UTF-16 units, or null. */
  getFocusedRange(): { location: number; length: number } | null;
  /** Whether this process holds the Accessibility permission; asked anew at every call. */
  isAxTrusted(): boolean;
  /**
   * Presses and releases one virtual key (see keyCodes) with the modifiers of a mask (see
   * modifiers: 1 Command, 2 Shift, 4 Option, 8 Control; OR them together), e.g.
   * postKeyChord(keyCodes.z, modifiers.command | modifiers.shift). False for a key code that is
   * not a number, or when the events cannot be made.
   */
  postKeyChord(keyCode: number, modifiers?: number): boolean;
  /** Types text into the focused application as Unicode keyboard events, 20 UTF-16 units each. */
  typeText(text: string): boolean;
  /** Brings the first running application with this bundle identifier to the front. */
  activateApp(bundleId: string): boolean;
  /** The frontmost application's bundle identifier, "" when there is none. */
  frontmostBundleId(): string;
}

/**
 * The add-on, loaded on the first call of any of its functions. That call throws an Error naming
 * the path tried and the command that builds it when the add-on is missing or cannot be loaded,
 * or, when the package's code runs from a bundle, one saying to mark dictation-native external.
 */
export const ostwick: Ostwick;

/**
 * The focused element of a captured target, to be handed back to the layer: it holds the element
 * itself, so that the layer can tell later whether focus has moved. Opaque; nothing can be read
 * from it.
 */
export interface TargetElement {
  readonly __targetElement: unique symbol;
}

/** What had keyboard focus when captureTarget() was called. */
export interface Target {
  /** The process that has keyboard focus: a non-activating panel's, while it takes the keys. */
  pid: number;
  /** Its bundle identifier, null when it has none. */
  bundleId: string | null;
  /** The focused element's "AXRole" (e.g. "AXTextField", "AXTextArea"), null when it has none. */
  role: string | null;
  /** Its "AXSubrole", null when it has none. */
  subrole: string | null;
  /** Whether it is a password field (subrole "AXSecureTextField"). */
  secure: boolean;
  /** Its selected range in UTF-16 units (a caret has length 0), null when it has none. */
  selectedRange: { location: number; length: number } | null;
  /** The focused element itself. */
  element: TargetElement;
}

/**
 * What has keyboard focus now, as the system sends keys to it: the frontmost application's
 * focused element, or a non-activating panel's (a launcher, a password manager's quick access,
 * the emoji picker) while it takes the keys in front of the frontmost application. Null without
 * the Accessibility permission, when nothing has keyboard focus, when it is this process, or
 * when the application does not answer within a quarter of a second. Synchronous, on the main
 * thread. The first call loads the add-on insertion and throws an Error naming the path tried and
 * the command that builds it when the add-on is missing or cannot be loaded.
 */
export function captureTarget(): Target | null;

/** How much text getFocusedContext reads around the selection, in UTF-16 units. */
export interface ContextOptions {
  /** Units before the selection: a whole number from 0 to 16384; 500 when left out. */
  before?: number;
  /** Units after the selection: a whole number from 0 to 16384; 100 when left out. */
  after?: number;
}

/** A rectangle on screen, in points, with the origin at the top left of the main display. */
export interface ScreenBounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** What getFocusedContext() found around the caret of the focused element. */
export interface FocusedContext {
  /**
   * Up to options.before units just before the selection ("" at the start of the text). Never
   * half a surrogate pair at its start: a window that would cut one there is one unit shorter.
   */
  before: string;
  /** The selected text ("" for a caret), whole: only before and after are bounded. */
  selection: string;
  /** Up to options.after units just after it, never ending in half a surrogate pair. */
  after: string;
  /**
   * The selection in UTF-16 units of the whole text (a caret has length 0; one the application
   * reports past the text's end is brought inside it), so range.location - before.length is
   * where `before` starts. Null when the element has no
   * selected range (it is no text), and for a password field.
   */
  range: { location: number; length: number } | null;
  /** The element's "AXRole" (e.g. "AXTextField", "AXTextArea"), "" when it has none. */
  role: string;
  /** Its "AXSubrole", "" when it has none. */
  subrole: string;
  /**
   * A password field (subrole "AXSecureTextField"): nothing of it is read, so before, selection
   * and after are "", and range and bounds null.
   */
  password: boolean;
  /**
   * Where the selection is on screen, or the caret (zero wide, one line high), as the
   * application reports it; null when it does not say. Top-left origin coordinates: on a
   * display arranged above the main one, y is negative.
   */
  bounds: ScreenBounds | null;
}

/**
 * The text around the caret of what has keyboard focus (the element captureTarget() would
 * name), read afresh: up to options.before units before the selection, the selection, and up to
 * options.after units after it, its range, role and subrole, and its bounds on screen. Only the
 * window is read, never the whole text of a large field: the element is asked for that range
 * ("AXStringForRange"), or, where it cannot be, only that range of its value is copied. Null when
 * captureTarget() would be (no focused element, no Accessibility permission, an application that
 * does not answer within a quarter of a second), and when the text cannot be read. A TypeError
 * for options that are not an object, or a before or after that is not a number; a RangeError
 * for a number that is not a whole count from 0 to 16384. Synchronous, on the main thread; the
 * first call loads the add-on insertion (see captureTarget).
 */
export function getFocusedContext(options?: ContextOptions): FocusedContext | null;

/** The current keyboard layout, as the text input sources name it. */
export interface KeyboardLayout {
  /** Its input source ID, e.g. "com.apple.keylayout.US", "com.apple.keylayout.DVORAK-QWERTYCMD". */
  id: string;
  /** Its localized name, e.g. "U.S.", "Dvorak - QWERTY ⌘". */
  name: string;
}

/**
 * The current keyboard layout, or null when the system reports none. Synchronous; the first call
 * of any of captureTarget, keyboardLayout and postChord loads the add-on insertion (see
 * captureTarget).
 */
export function keyboardLayout(): KeyboardLayout | null;

/**
 * Presses and releases the key that types `character` (one character: one UTF-16 unit or a
 * surrogate pair) on the current keyboard layout with the modifiers of the mask held (see
 * modifiers; 0 or left out: none), e.g. postChord('v', modifiers.command) for Command-V as the
 * layout has it (on "Dvorak - QWERTY ⌘", QWERTY's V). The key goes with the mask's modifiers and
 * the Shift and Option the character needs ("A" adds Shift). False when `character` is not a
 * string of one character, when no key types it by itself on the layout (a character only a dead
 * key sequence gives, such as "é" on U.S.), without the permission to post events (nothing is
 * posted), or when the events cannot be made.
 */
export function postChord(character: string, modifiers?: number): boolean;

/** How insertText puts the text in. */
export type InsertionMethod = 'auto' | 'accessibility' | 'paste' | 'keys';

/** Why insertText inserted nothing, or could not prove that it did. */
export type InsertionReason =
  /** Nothing has keyboard focus, or it is this process, or it does not answer. */
  | 'no-focused-element'
  /** The focused element is no longer options.target (or focus moved while keys were typed). */
  | 'target-moved'
  /** The focused element is a password field (see allowSecure). */
  | 'secure-field'
  /** A process holds secure event input, as while a password is typed (see allowSecure). */
  | 'secure-input'
  /** No Accessibility permission, or no permission to post events (paste, keys). */
  | 'not-permitted'
  /** "accessibility": the element's selected text cannot be set. */
  | 'unsupported'
  /** "accessibility": the element took the write and changed nothing (Chromium, Electron). */
  | 'ignored'
  /** "paste": the pasteboard did not take the text (the user's contents are back). */
  | 'pasteboard-failed'
  /** The keyboard events could not be made (inserted tells whether some were posted). */
  | 'events-failed'
  /**
   * "accessibility": the application did not answer the write in time and shows nothing of it
   * (it may still apply it when it recovers, so nothing else was tried).
   */
  | 'no-answer'
  /**
   * "paste" and "keys": the element still shows what it showed before (an input method took the
   * keys into its composition, or the application did not take the paste).
   */
  | 'unchanged'
  /** Sent (inserted is true), but no read-back of the element proves that it landed. */
  | 'unconfirmed';

export interface InsertionResult {
  /**
   * Whether the text was put in (or sent, when unconfirmed). False: nothing of it is in the
   * element or left on the pasteboard, and the app still has the transcript.
   */
  inserted: boolean;
  /** The method that ran last ("auto" only when none ran). */
  method: InsertionMethod;
  /** Whether reading the element back showed the text where the selection was. */
  verified: boolean;
  /** Null when inserted and verified. */
  reason: InsertionReason | null;
}

export interface InsertionOptions {
  /**
   * "auto" (the default): a password field or secure input ends with its reason (unless
   * allowSecure); an input method that composes goes to "paste"; an element whose selected text
   * may be set gets the "accessibility" write, and "paste" follows if it does not show; any
   * other element gets "paste". "keys" is never chosen by "auto".
   */
  method?: InsertionMethod;
  /** What captureTarget() returned when dictation started: nothing is inserted elsewhere. */
  target?: Target | null;
  /** Insert into a password field, and while secure input is on. Default false. */
  allowSecure?: boolean;
  /**
   * Milliseconds to wait for the text to show in the element before the result (and, for
   * "paste", the user's pasteboard back), 0 to 60000. Default 500; the wait ends as soon as the
   * element shows the text, and goes on up to four times as long while it shows nothing new.
   * An ignored accessibility write is waited for 100 ms at most.
   */
  settleMs?: number;
  /**
   * "keys": each character on the key that types it on the current layout, with its Shift and
   * Option flags, for remote desktops and virtual machines that read key codes; characters no
   * key types alone go on key code 0. Default false: Unicode events on key code 0.
   */
  keyCodes?: boolean;
  /** "keys": milliseconds between one key event pair and the next. Default 0. */
  delayMs?: number;
  /** "keys" without keyCodes: the most UTF-16 units one event carries, 1 to 20. Default 20. */
  chunkSize?: number;
}

/**
 * Puts the text where the user is typing: the focused element now, which must still be
 * options.target when one is given. The layer never brings an application forward for it. One
 * insertion at a time: a call made while another runs waits for it. Rejects with a TypeError for
 * arguments of the wrong kind, and with an Error when the add-on insertion is missing or cannot
 * be loaded (the first call loads it; see captureTarget); every other outcome is a result. Call
 * it from the main thread.
 */
export function insertText(text: string, options?: InsertionOptions): Promise<InsertionResult>;

/** A privacy permission the layer needs. */
export type PermissionKind = 'accessibility' | 'inputMonitoring' | 'postEvents';
/** "unknown": never asked; until the app has asked, System Settings does not list it. */
export type PermissionState = 'granted' | 'denied' | 'unknown';

/** The privacy permissions, read afresh at each call. */
export interface Permissions {
  /**
   * AXIsProcessTrusted, checked with one read of the system-wide element. "granted" or "denied",
   * never "unknown" (macOS answers yes or no).
   */
  accessibility: PermissionState;
  /** IOHIDCheckAccess for listening to keyboards (macOS 10.15 and later): all three states. */
  inputMonitoring: PermissionState;
  /** CGPreflightPostEventAccess: "granted" or "denied" (a no is "denied", asked or not). */
  postEvents: PermissionState;
  /**
   * The accessibility switch is on in System Settings but macOS refuses every call (after an
   * update or a re-signing of the app); accessibility is "denied". The user must remove the app
   * from the Accessibility list and add it again.
   */
  stale: boolean;
}

/**
 * The privacy permissions now. Loads the add-on insertion on first use (see captureTarget).
 */
export function permissions(): Permissions;
/**
 * Asks macOS to prompt for the permission, and returns permissions() after. macOS prompts only
 * while the state is "unknown"; after that the user changes it in System Settings (see
 * openPrivacySettings). The accessibility prompt is asynchronous: its answer comes later
 * (onPermissionsChange hears it). Throws a TypeError for any other kind.
 */
export function requestPermission(kind: PermissionKind): Permissions;
/**
 * Opens System Settings (System Preferences before macOS 13) at the privacy list that holds the
 * permission: Accessibility for "accessibility" and "postEvents", Input Monitoring for
 * "inputMonitoring". Whether the URL was opened. Throws a TypeError for any other kind.
 */
export function openPrivacySettings(kind: PermissionKind): boolean;
/**
 * Calls callback(permissions()) after any permission changed, until the returned function is
 * called. Accessibility is announced by macOS, on the main run loop, which Electron's main
 * process runs; Input Monitoring and posting events are read about once a second while a
 * callback is registered, and in a host that does not run the main run loop (plain Node.js)
 * accessibility too; after a notification, accessibility is read again 0.5 s and 1.5 s later.
 * Registering keeps no process alive. Throws a TypeError when callback is not a function, and an
 * Error in a worker thread.
 */
export function onPermissionsChange(callback: (permissions: Permissions) => void): () => void;

/**
 * Virtual key codes for postKeyChord: the keys a dictation app presses. They name a key by its
 * place on an ANSI keyboard (HIToolbox's kVK_ constants), whatever the keyboard layout.
 */
export const keyCodes: {
  readonly a: 0x00;
  readonly z: 0x06;
  readonly x: 0x07;
  readonly c: 0x08;
  readonly v: 0x09;
  readonly return: 0x24;
  readonly tab: 0x30;
  /** The backspace key. */
  readonly delete: 0x33;
  readonly escape: 0x35;
  readonly home: 0x73;
  readonly pageUp: 0x74;
  readonly forwardDelete: 0x75;
  readonly end: 0x77;
  readonly pageDown: 0x79;
  readonly leftArrow: 0x7b;
  readonly rightArrow: 0x7c;
  readonly downArrow: 0x7d;
  readonly upArrow: 0x7e;
};

export type KeyCode = (typeof keyCodes)[keyof typeof keyCodes];

/** The bits of postKeyChord's modifier mask; combine them with |. */
export const modifiers: {
  readonly command: 1;
  readonly shift: 2;
  readonly option: 4;
  readonly control: 8;
};

/**
 * True when the package was built against the simulated desktop (every build off macOS, so also
 * before the build there): then dictation-native/simulated sets up what ostwick and
 * startFnWatcher see.
 */
export const isSimulated: boolean;

/**
 * The path of the pelloran executable. Inside a packaged Electron app it points into
 * app.asar.unpacked, where the app must unpack it.
 */
export const pelloranPath: string;

/**
 * The lines pelloran writes. A host written against an older set sees the newer ones too, and
 * must ignore any event it does not know.
 */
export type FnEvent = 'ready' | 'fnDown' | 'fnUp' | 'error' | 'secureInputOn' | 'secureInputOff';

export interface FnWatcher {
  /** Null where pelloran is not started: on macOS 11, which it does not run on. */
  child: import('node:child_process').ChildProcess | null;
  /** Closes pelloran's standard input, which ends it with status 0. Safe to call again. */
  stop(): void;
}

/** One line of pelloran's standard output. */
export interface FnLine {
  event: FnEvent;
  /** With "error": what failed, e.g. "Failed to open IOHIDManager: -536870174". */
  message?: string;
  /**
   * With "secureInputOn": the process that holds secure event input, when the system names it.
   * While it is on, the keyboards' Fn reaches no watcher.
   */
  pid?: number;
}

/**
 * The keys a watcher can watch: Fn (the default); right Option, right Command and right Control;
 * the dictation key (consumer usage Voice Command, as keyboards that send it themselves report
 * it); the Globe key of keyboards made by others (consumer usage AC Next Keyboard Layout Select).
 * Whichever it is, the lines stay "fnDown" and "fnUp".
 */
export type TriggerKey =
  | 'fn'
  | 'right-option'
  | 'right-command'
  | 'right-control'
  | 'dictation'
  | 'globe';

/** What onError receives. */
export type FnWatcherError = Error & {
  /** The spawn's error code, e.g. "ENOENT" or "ENOTSUP". */
  code?: string;
  /** With pelloran's "error" line: the line as it was written. */
  line?: FnLine;
  /**
   * "input-monitoring" when the keyboards could not be opened for want of the Input Monitoring
   * permission (kIOReturnNotPermitted); the message then says what to tell the user.
   */
  reason?: 'input-monitoring';
  /** The HID manager's open result, when the line gives one (e.g. -536870174). */
  result?: number;
};

export interface FnWatcherOptions {
  /**
   * The key to watch instead of Fn. Any other value throws a TypeError at once, and no watcher is
   * started. Left out, pelloran is started exactly as before, with no argument.
   */
  key?: TriggerKey;
  /**
   * Called when pelloran cannot be started (the error of the spawn, e.g. code "ENOENT" when the
   * package is not built; code "ENOTSUP" on macOS 11, where it is not started; from a bundle,
   * where it is not started either, an Error saying to mark dictation-native external), and for its
   * "error" line (an Error with that line's message, or with what to do when `reason` says why,
   * and the line itself as `line`); the watcher then ends.
   */
  onError?: (error: FnWatcherError) => void;
  /**
   * Called once when the watcher has ended, also after a failed start (then code and signal
   * are null). Code 0: its standard input was closed; 1: the HID manager could not be opened.
   */
  onExit?: (code: number | null, signal: NodeJS.Signals | null) => void;
}

/**
 * Spawns pelloran and calls onEvent for every line it writes. Throws a TypeError at once for an
 * unknown `key`; never throws later, from an event; failures reach onError.
 */
export function startFnWatcher(
  onEvent: (event: FnEvent, line: FnLine) => void,
  options?: FnWatcherOptions,
): FnWatcher;

/** Whether a process holds secure event input, and which. */
export interface SecureInput {
  /**
   * True while any process has secure event input on (IsSecureEventInputEnabled): a password
   * field with focus, a password manager, a terminal's Secure Keyboard Entry. Fn watchers then
   * get nothing from the keyboards.
   */
  enabled: boolean;
  /**
   * The holder that the window server's session names ("kCGSSessionSecureInputPID"); null when
   * secure input is off or the session does not say. Best effort, as Apple says: the session
   * records one process where several may have turned it on, so name it to the user as the likely
   * cause, not a certain one.
   */
  pid: number | null;
}

/**
 * Secure event input now, read afresh at each call. Synchronous; the first call loads the add-on
 * insertion (see captureTarget).
 */
export function secureInput(): SecureInput;

/**
 * Calls callback with the new state whenever secure event input starts, ends or passes to
 * another process; returns the function that unregisters it. Two sources tell it: the lines
 * "secureInputOn"/"secureInputOff" of every running watcher from startFnWatcher, as they come
 * (before the watcher's own callback hears that line and the "fnUp" after it); and, while any
 * callback is registered, a check of secureInput() about once a second, which sees what no
 * watcher reports, such as a password field taking focus (macOS posts no notification for it).
 * That check's timer never keeps the process alive. Each change is told once. Registering loads
 * the add-on insertion and reads the state then; only later changes are told.
 */
export function onSecureInputChange(callback: (state: SecureInput) => void): () => void;

/** What macOS does on a lone press of Fn (the Globe key). */
export interface FnKeyUsage {
  /**
   * System Settings > Keyboard > "Press 🌐 key to": "none" (Do Nothing), "input-source" (Change
   * Input Source), "emoji" (Show Emoji & Symbols), "dictation" (Start Dictation). "unknown" when
   * the preference was never set, so that the Mac's own default applies (which differs between
   * models and macOS releases), or holds a value this package does not know.
   */
  action: 'none' | 'input-source' | 'emoji' | 'dictation' | 'unknown';
  /** The "AppleFnUsageType" preference of "com.apple.HIToolbox", null when it is not set. */
  value: number | null;
  /**
   * True when a keyboard's modifier keys (System Settings > Keyboard > Keyboard Shortcuts >
   * Modifier Keys) send Fn to "No Action": macOS does nothing on that keyboard's Fn, whatever
   * `action` says.
   */
  remapped: boolean;
}

/**
 * What macOS does on a lone Fn press, read afresh from the user's preferences at each call.
 * Synchronous; the first call loads the add-on insertion (see captureTarget).
 */
export function fnKeyUsage(): FnKeyUsage;
