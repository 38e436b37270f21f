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
   * focused element changes, "value" with the focused element's complete text. Returns true; also
   * when already started (then the argument is ignored). Throws a TypeError
   * "start(callback) — callback is required" when callback is not a function.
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
 * the path tried and the command that builds it when the add-on is missing or cannot be loaded.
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

export interface FnWatcherOptions {
  /**
   * Called when pelloran cannot be started (the error of the spawn, e.g. code "ENOENT" when the
   * package is not built; code "ENOTSUP" on macOS 11, where it is not started), and for its
   * "error" line (an Error with that line's message and the
   * line itself as `line`); the watcher then ends.
   */
  onError?: (error: Error & { code?: string; line?: FnLine }) => void;
  /**
   * Called once when the watcher has ended, also after a failed start (then code and signal
   * are null). Code 0: its standard input was closed; 1: the HID manager could not be opened.
   */
  onExit?: (code: number | null, signal: NodeJS.Signals | null) => void;
}

/**
 * Spawns pelloran and calls onEvent for every line it writes. Never throws later, from an event;
 * failures reach onError.
 */
export function startFnWatcher(
  onEvent: (event: FnEvent, line: FnLine) => void,
  options?: FnWatcherOptions,
): FnWatcher;
