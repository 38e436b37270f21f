// Types of the native layer: the add-on ostwick and the Fn key watcher pelloran.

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
   * Presses and releases one virtual key. Modifier mask bits: 1 Command, 2 Shift, 4 Option,
   * 8 Control. False for a key code that is not a number, or when the events cannot be made.
   */
  postKeyChord(keyCode: number, modifiers?: number): boolean;
  /** Types text into the focused application as Unicode keyboard events, 20 UTF-16 units each. */
  typeText(text: string): boolean;
  /** Brings the first running application with this bundle identifier to the front. */
  activateApp(bundleId: string): boolean;
  /** The frontmost application's bundle identifier, "" when there is none. */
  frontmostBundleId(): string;
}

export const ostwick: Ostwick;

/** The path of the pelloran executable. */
export const pelloranPath: string;

export type FnEvent = 'ready' | 'fnDown' | 'fnUp' | 'error';

export interface FnWatcher {
  child: import('node:child_process').ChildProcess;
  /** Closes pelloran's standard input, which ends it with status 0. */
  stop(): void;
}

/** Spawns pelloran and calls onEvent for every line it writes. */
export function startFnWatcher(
  onEvent: (event: FnEvent, line: { event: FnEvent; message?: string }) => void,
  options?: { onExit?: (code: number | null, signal: NodeJS.Signals | null) => void },
): FnWatcher;
