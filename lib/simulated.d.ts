// Types of dictation-native/simulated: the simulated desktop, for an app's own tests.
/// <reference types="node" />

// The module is the desktop itself (module.exports); its types live in the namespace of the
// same name: import desktop from 'dictation-native/simulated', then desktop.SimulatedElement.
// Its functions are named exports as well: import { reset, type SimulatedElement } from it.
declare namespace desktop {
  /** What an element's "AXValue" (or "AXSelectedTextRange") attribute can hold. */
  export type ElementValue =
    | string                                           // text
    | number                                           // a number
    | boolean                                          // a boolean
    | { range: { location: number; length: number } }  // an AXValue holding a CFRange
    | { point: { x: number; y: number } }              // an AXValue holding a CGPoint
    | null;                                            // none: the attribute is missing

  /** Where web content's value changes are posted (see SimulatedApplication.addElement). */
  export type WebContent = false | 'editable' | 'control';

  /** A selection in UTF-16 units; a caret is a range of length 0. */
  export interface TextRange {
    location: number;
    length: number;
  }

  /** One keyboard event that the host posted (kept while recording). */
  export interface KeyboardEvent {
    keyCode: number;
    keyDown: boolean;
    /** The CGEventFlags word when it was posted. */
    flags: number;
    /** The UTF-16 units it carries ([] when none). */
    units: number[];
    /** The same units as a string. */
    text: string;
    /** The tap it was posted to. */
    tap: number;
    /**
     * What the current keyboard layout types for the key with these flags, Command included
     * (a dead key gives its accent; '' when nothing): the character a chord stands for, so
     * Command with key 9 is "v" on U.S. and "." on Dvorak.
     */
    characters: string;
  }

  /** A pasteboard item as written: its types and their data. */
  export type PasteboardItem = Record<string, string | Buffer>;
  /** A property list value, as a preference holds one (an integral number is an integer). */
  export type PreferenceValue =
    number | boolean | string | PreferenceValue[] | { [key: string]: PreferenceValue };
  /** A pasteboard item as read back. */
  export type PasteboardReadItem = Record<string, Buffer>;

  export interface SimulatedElement {
    readonly application: SimulatedApplication;
    readonly id: number;
    /** The element's value. Setting it tells observers, as an application's own change does. */
    value: ElementValue;
    /** The selected range, or null when the element has none. Setting it tells nobody. */
    selection: TextRange | null;
    /** Sets the value without telling observers, as when a scene is set up. */
    setValueQuietly(value: ElementValue): void;
    /** The element goes away: later calls on it fail as for a closed window's element. */
    remove(): void;
  }

  export interface SimulatedApplication {
    readonly pid: number;
    readonly name: string | null;
    readonly bundleId: string | null;
    /** False: activateApp() of its bundle identifier is refused. */
    readonly acceptsActivation: boolean;
    /**
     * A text field (role "AXTextField"). Typing into the application while it has keyboard focus
     * (it is frontmost, or its panel took the keys) and the field is focused
     * edits it as a text field would: text at the selection, keyCodes.delete and
     * keyCodes.forwardDelete, keyCodes.leftArrow and keyCodes.rightArrow (with modifiers.shift
     * they extend the selection, as on a Mac; with modifiers.option, a move by words, nothing
     * moves), keyCodes.return, keyCodes.a with modifiers.command; each edit is announced as a
     * value change.
     */
    addTextField(options?: {
      value?: string;
      selection?: TextRange;
      /**
       * A password field (subrole "AXSecureTextField"): typing edits it as any field, its
       * "AXValue" (getFocusedValue()) reads as one bullet, U+2022, for each character, and while
       * it is focused in the frontmost application that application holds secure event input.
       */
      secure?: boolean;
      /** Editable web content: see addElement. */
      web?: WebContent;
      /** See addElement. */
      selectedTextSettable?: boolean;
      /**
       * false: the field answers none of the text suite's parameterized attributes
       * ("AXStringForRange", "AXBoundsForRange": kAXErrorParameterizedAttributeUnsupported, and
       * it lists none), as toolkits that implement only the plain attributes; a reader then has
       * its "AXValue" alone. "AXNumberOfCharacters" stays. Default true.
       */
      parameterizedAttributes?: boolean;
      /**
       * Where its text starts on screen, in points from the top left of the main display, as
       * accessibility gives rectangles (default { x: 0, y: 0 }). Its text is laid out in
       * fixed-width glyphs: each character (a surrogate pair is one) 8 points wide, each line 16
       * points high, "\n" starting the next line, so "AXBoundsForRange" of the range
       * { location: 3, length: 2 } on its first line is { x: x + 24, y, width: 16, height: 16 }.
       */
      position?: { x: number; y: number };
      /**
       * false: the bounds of an empty range (a caret) are an empty rectangle at (0, 0), as
       * applications answer that measure only characters; true (the default): the caret itself,
       * zero wide and one line high.
       */
      caretBounds?: boolean;
    }): SimulatedElement;
    /** Any element, with any value, and its "AXRole" and "AXSubrole" when given. */
    addElement(options?: {
      value?: ElementValue;
      selectedRange?: ElementValue;
      role?: string | null;
      subrole?: string | null;
      /**
       * In a web page, inside its web area, which is where WebKit posts the element's value
       * changes: "editable" (content that is editable, as in Mail's compose window: on the web
       * area alone) or "control" (a text control: on the web area, then on the element too).
       */
      web?: WebContent;
      /**
       * False: an accessibility client may not set its "AXSelectedText"
       * (AXUIElementIsAttributeSettable says false, and setting it fails with
       * kAXErrorAttributeUnsupported), as in toolkits whose elements answer settability
       * themselves; reading it, typing and pasting still work.
       * Otherwise (the default) an element with text and a selected range takes "AXSelectedText"
       * as NSTextView does: the text replaces the selection, the caret follows it, and the
       * change is announced as typing's is. A password field's reads as none.
       */
      selectedTextSettable?: boolean;
    }): SimulatedElement;
    /** Added with ignoresAccessibilityWrites: true. */
    readonly ignoresAccessibilityWrites: boolean;
    /** Added with panel: true: it shows a non-activating panel. */
    readonly panel: boolean;
    /** Added with readsKeyCodes: true: a remote-desktop or virtual-machine client. */
    readonly readsKeyCodes: boolean;
    /** The input method it was added with, or null. */
    readonly inputMethod: InputMethodName | null;
    /** The delay it handles each posted key after, in milliseconds (0: at once). */
    readonly eventDelay: number;
    /**
     * What its input method holds in its composition: the text typed into it, as typed (the
     * conversion to kana, hanzi or hangul is not simulated); '' without an input method.
     */
    composition(): string;
    /**
     * The application's non-activating panel takes the keys: it has keyboard focus (typing edits
     * its focused field, captureTarget() names it) while the frontmost application stays
     * frontmost and active, until an application is activated. Throws for an application added
     * without panel: true.
     */
    takeKeyFocus(): void;
    /** Moves keyboard focus within the application (null: to nothing); tells observers unless notify is false. */
    focus(element: SimulatedElement | null, options?: { notify?: boolean }): void;
    /** The user brings the application to the front: the workspace announces the activation. */
    activate(): void;
    /** The application quits, with its elements. */
    quit(): void;
    /**
     * Built on Chromium or Electron: it exposes its focused element only once the host asks for
     * its tree (ostwick does).
     */
    readonly manualAccessibility: boolean;
    /**
     * A Chromium browser: it exposes its focused element only once "AXEnhancedUserInterface" is
     * set on it (ostwick sets it only where it must, and sets it back when it stops following).
     */
    readonly enhancedUserInterface: boolean;
    /** What "AXEnhancedUserInterface" was last set to on the application (null: never set). */
    readonly enhancedUserInterfaceSet: boolean | null;
    /**
     * false: the application hangs and answers no accessibility call; each call waits for its
     * timeout (on a virtual clock: no real time passes) and fails, so the host sees "" and null.
     * true: it answers again.
     */
    setResponsive(responsive: boolean): void;
  }

  /**
   * Platform operations that can be made to fail, each as the platform fails it:
   * - "AXObserverCreate": result (default kAXErrorFailure) and no observer; withValue: an observer
   *   comes back with the failure; result 0: success without an observer.
   * - "AXUIElementCreateApplication": null.
   * - "AXUIElementCopyAttributeValue": result (default kAXErrorCannotComplete); withValue: a value
   *   comes back anyway; attribute: only calls for that attribute count.
   * - "AXUIElementSetAttributeValue": result (default kAXErrorCannotComplete), nothing is set;
   *   attribute: only calls for that attribute count.
   * - "AXUIElementIsAttributeSettable": result (default kAXErrorCannotComplete), no answer;
   *   attribute: only calls for that attribute count.
   * - "AXUIElementCopyParameterizedAttributeValue": result (default kAXErrorCannotComplete);
   *   withValue: a value comes back anyway; attribute: only calls for that parameterized
   *   attribute ("AXStringForRange", "AXBoundsForRange") count.
   * - "AXObserverGetRunLoopSource": null.
   * - "AXObserverAddNotification": result (default kAXErrorFailure), nothing registered.
   * - "CGEventCreateKeyboardEvent": null, so typeText or postKeyChord gives false.
   * - "addObserverForName": the workspace gives no token.
   * - "writeObjects": a write to the pasteboard clears it (a change) and writes no item.
   */
  export type FailingOperation =
    | 'AXObserverCreate'
    | 'AXUIElementCreateApplication'
    | 'AXUIElementCopyAttributeValue'
    | 'AXUIElementSetAttributeValue'
    | 'AXUIElementIsAttributeSettable'
    | 'AXUIElementCopyParameterizedAttributeValue'
    | 'AXObserverGetRunLoopSource'
    | 'AXObserverAddNotification'
    | 'CGEventCreateKeyboardEvent'
    /**
     * No session dictionary, as outside a GUI session: secureInput() is on without a holder
     * while secure input is on. (Fn watchers are processes of their own, with a session of their
     * own.)
     */
    | 'CGSessionCopyCurrentDictionary'
    /** No current keyboard layout: keyboardLayout() is null and postChord() false. */
    | 'TISCopyCurrentKeyboardLayoutInputSource'
    /** No current keyboard input source (the layout, or an input method's mode). */
    | 'TISCopyCurrentKeyboardInputSource'
    | 'addObserverForName'
    | 'writeObjects';

  export interface InjectOptions {
    /** Calls to let pass first (default 0). */
    skip?: number;
    /** Calls that fail (default 1). */
    count?: number;
    /** The result the failing calls give. */
    result?: number;
    withValue?: boolean;
    attribute?: string;
  }

  /** One event of ostwick, as start()'s callback received it. */
  /** The simulated desktop's keyboard layouts (see setKeyboardLayout). */
  export type KeyboardLayoutName =
    | 'us' | 'dvorak' | 'dvorak-qwerty' | 'french' | 'german' | 'russian';

  /**
   * The input methods an application may type with (addApplication's inputMethod), each the
   * input mode macOS reports for it: "japanese" (com.apple.inputmethod.Kotoeri.RomajiTyping.Japanese,
   * Hiragana), "chinese" (com.apple.inputmethod.SCIM.ITABC, Pinyin - Simplified), "korean"
   * (com.apple.inputmethod.Korean.2SetKorean, 2-Set Korean).
   */
  export type InputMethodName = 'japanese' | 'chinese' | 'korean';

  export type OstwickEvent = [kind: 'app' | 'focus' | 'value', payload: string];

  /** ostwick's events, kept for a test to wait on (collectEvents()). */
  export interface EventCollector {
    /** Give it to ostwick.start(). */
    readonly callback: (kind: 'app' | 'focus' | 'value', payload: string) => void;
    /** Every event received, in order. */
    readonly events: readonly OstwickEvent[];
    /**
     * The next `count` events (default 1) after those that next() handed out before. Rejects
     * when they have not all come within the timeout, with an Error that lists what came. One
     * next() at a time. A count that is not a whole number, 0 or more, rejects with a RangeError.
     */
    next(count?: number, options?: { timeout?: number }): Promise<OstwickEvent[]>;
  }

  export interface SimulatedDesktop {
    readonly isSimulated: true;
    /**
     * Forgets every application, element, event, record and armed failure; the host is trusted
     * again. Recording stays as set; Fn watchers go on running. Call it between tests, while
     * ostwick is stopped: while it is started, reset() throws an Error saying to stop it first.
     */
    reset(): void;
    /**
     * Collects ostwick's events: ostwick.start(events.callback), then await events.next(n).
     * next() waits `timeout` ms (default 2000) at most, so that a test whose event never comes
     * fails and says what it saw; Infinity waits for ever, and a longer timeout than a timer
     * keeps (2^31 - 1 ms) waits that long. A timeout that is not 0 or more is a RangeError.
     */
    collectEvents(options?: { timeout?: number }): EventCollector;
    /** A running application; its pid is chosen when not given. */
    addApplication(options?: {
      name?: string | null;
      bundleId?: string | null;
      pid?: number;
      acceptsActivation?: boolean;
      manualAccessibility?: boolean;
      enhancedUserInterface?: boolean;
      /**
       * It shows a non-activating panel (a launcher, a password manager's quick access, the
       * emoji picker), which can take the keys without activating it: see takeKeyFocus().
       */
      panel?: boolean;
      /**
       * It accepts accessibility writes of text and changes nothing, as Chromium, Electron and
       * Catalyst applications do: setting "AXSelectedText" or "AXValue" on its elements answers
       * kAXErrorSuccess, and AXUIElementIsAttributeSettable still says they may be set. Typing
       * and pasting edit its fields as in any application.
       */
      ignoresAccessibilityWrites?: boolean;
      /**
       * A remote-desktop or virtual-machine client (Microsoft Remote Desktop, VNC viewers,
       * Parallels, VMware): it sends the remote machine keys, not text, so it ignores an event's
       * Unicode string and types what the key code and its Shift and Option flags give on the
       * current keyboard layout. typeText's chunks, posted on key code 0, arrive as one "a"
       * each. Command-V still pastes (the clipboard is synced), by the layout's "v".
       */
      readsKeyCodes?: boolean;
      /**
       * Its documents type with this input method (default null: none). While it has keyboard
       * focus, the current keyboard input source (TISCopyCurrentKeyboardInputSource) is the
       * method's input mode, of type "TISTypeKeyboardInputMode" and without "uchr" data, as on
       * macOS; the keyboard layout (TISCopyCurrentKeyboardLayoutInputSource) stays the one
       * under it. Typed text, Unicode events and plain keys alike, goes into the method's
       * composition (composition()), never into the field: nothing is inserted or announced.
       * Command chords (Command-V, Command-A) still act, and so do paste and accessibility
       * writes.
       */
      inputMethod?: InputMethodName | null;
      /**
       * A busy application: it handles each posted key this many milliseconds after it was
       * posted (real time, 0 to 60000; default 0, at once), in the order posted, as another
       * process does. Command-V reads the pasteboard when it is handled, not when it is posted:
       * contents restored before then are the ones pasted. See pendingEventCount().
       */
      eventDelay?: number;
    }): SimulatedApplication;
    /** The frontmost application, or null. */
    frontmost(): SimulatedApplication | null;
    /** The application with keyboard focus: a panel that took it, else the frontmost one; or null. */
    keyFocus(): SimulatedApplication | null;
    /** Makes an application frontmost (null: none) without any announcement, as at start-up. */
    setFrontmost(application: SimulatedApplication | null): void;
    /**
     * Whether the host holds the Accessibility permission, and with it the permission to post
     * events. Without it no focus or value is seen, and typeText and postKeyChord give false.
     */
    setTrusted(trusted: boolean): void;
    /**
     * The permission to post events alone, which macOS checks apart from the Accessibility one
     * and which can differ from it. Without it typeText and postKeyChord give false and post
     * nothing; an event posted anyway is dropped.
     */
    setPostEventAccess(granted: boolean): void;
    /**
     * A privacy permission as macOS's TCC holds it: "unknown" until the host has asked (System
     * Settings does not list it then). A request prompts only while it is "unknown", and the
     * user's answer is onPrompt (default "granted"): at once for Input Monitoring and posting
     * events, and for accessibility on the main run loop after requestPermission() returned, as
     * that prompt is asynchronous. Once answered, a request changes nothing. A change of the
     * accessibility permission is announced as macOS announces it. Without Input Monitoring
     * every new Fn watcher fails to open the keyboards (reason "input-monitoring"). stale (accessibility
     * "granted" only): System Settings shows the grant and AXIsProcessTrusted says yes, but every
     * accessibility call is refused, as after an update or re-signing. After reset() all three
     * are granted. setTrusted and setPostEventAccess set these states too.
     */
    setPermission(
      kind: 'accessibility' | 'inputMonitoring' | 'postEvents',
      state: 'granted' | 'denied' | 'unknown',
      options?: { onPrompt?: 'granted' | 'denied' | 'unknown'; stale?: boolean },
    ): void;
    /** What TCC holds for the permission now, and how many times a request prompted for it. */
    permission(kind: 'accessibility' | 'inputMonitoring' | 'postEvents'): {
      state: 'granted' | 'denied' | 'unknown';
      stale: boolean;
      prompts: number;
    };
    /** The URLs the host asked the workspace to open (openPrivacySettings), since reset(). */
    openedUrls(): string[];
    /**
     * The major version of the simulated macOS (13 after reset()). From 14 activation is
     * cooperative: activateApp() of an application that is not in front gives false unless the
     * application in front yielded to it, which only the host's own application can do, while
     * it is itself in front.
     */
    setSystemVersion(major: number): void;

    /**
     * The user holds these modifier keys (the bits of `modifiers`, as postKeyChord takes them;
     * 0: none). Keyboard events take the keys held on as they are made, as on macOS; reset()
     * releases them.
     */
    holdModifiers(mask: number): void;

    /**
     * Selects the current keyboard layout, which the text input sources report and keys type
     * with: "us" (U.S., the layout after reset()), "dvorak", "dvorak-qwerty" ("Dvorak - QWERTY ⌘",
     * QWERTY while Command is held), "french" (AZERTY), "german" (QWERTZ), "russian". Throws for
     * any other name.
     */
    setKeyboardLayout(name: KeyboardLayoutName): void;
    /** The current keyboard layout's name. */
    keyboardLayout(): KeyboardLayoutName;

    /** Presses Fn: every watcher from startFnWatcher that still runs writes "fnDown". */
    pressFn(): void;
    /** Releases Fn: "fnUp". */
    releaseFn(): void;
    /**
     * Presses a key that a watcher can watch: the keyboard reports Fn and the right-hand
     * modifiers, its consumer control collection the dictation and Globe keys. A watcher started
     * with that key (startFnWatcher's `key`) writes "fnDown"; the others hear nothing of it.
     * Throws a TypeError for any other name.
     */
    pressKey(key: import('./index').TriggerKey): void;
    /** Releases that key: "fnUp" from the watchers of it. */
    releaseKey(key: import('./index').TriggerKey): void;
    /**
     * The next watcher's HID manager opens with this result, by default -536870174
     * (kIOReturnNotPermitted, as without Input Monitoring): its "error" line carries it, and it
     * exits with 1. -536870203 (kIOReturnExclusiveAccess, a keyboard seized by a key remapper) is
     * the one failure a watcher takes as opened: it writes "ready" and goes on.
     */
    failNextWatcherOpen(result?: number): void;

    /**
     * A process turns secure event input on or off, as a password manager or a terminal's secure
     * keyboard entry does: an application, or the pid of any process. While any process holds it
     * (also the frontmost application while a secure text field of it has focus), Fn watchers
     * get no values from the keyboard: they write {"event":"secureInputOn","pid":PID}, and "fnUp"
     * when Fn was held, then {"event":"secureInputOff"} when it ends.
     */
    setSecureInput(process: SimulatedApplication | number, on: boolean): void;
    /** The pid that holds secure event input, 0 when it is off. */
    secureInputHolder(): number;

    /**
     * Sets a preference of the current user, as `defaults write` does; null removes it. The
     * domain is an application's identifier ("com.apple.HIToolbox") or
     * "kCFPreferencesAnyApplication", the global domain (`defaults write -g`). currentHost keeps
     * it at this host's level only (`defaults -currentHost`, the ByHost files), where macOS keeps
     * the keyboards' modifier key mappings. Nothing is set after a reset. For example:
     * setPreference('com.apple.HIToolbox', 'AppleFnUsageType', 0) is "Press 🌐 key to: Do
     * Nothing".
     */
    setPreference(domain: string, key: string, value: PreferenceValue | null,
                  options?: { currentHost?: boolean }): void;

    /**
     * Someone else copies: the general pasteboard is cleared and holds these items, each an object
     * of its types (uniform type identifiers such as "public.utf8-plain-text") and their data, a
     * string (written as UTF-8) or a Buffer; [] only clears it. Each call is one change, as each
     * clearing is on macOS. Returns the new change count. Command-V in a focused text field pastes
     * the "public.utf8-plain-text" of the items, joined by newlines.
     */
    setPasteboard(items: PasteboardItem[]): number;
    /** The general pasteboard's items, every type's data as a Buffer. */
    pasteboard(): PasteboardReadItem[];
    /** The general pasteboard's change count: 0 after a reset, one more for each change. */
    pasteboardChangeCount(): number;
    /**
     * What the clipboard manager kept, oldest first: at every change it looks at the items, all
     * of them one entry, unless an item carries "org.nspasteboard.TransientType",
     * "org.nspasteboard.ConcealedType" or "org.nspasteboard.AutoGeneratedType". Contents it kept
     * before move to the end instead of being kept twice.
     */
    clipboardHistory(): PasteboardReadItem[][];

    /** Keeps records for tests to read (off by default, so a long-lived host keeps nothing). */
    setRecording(on: boolean): void;
    /** The keyboard events posted while recording. */
    keyboardEvents(): KeyboardEvent[];
    /** All keyboard events posted since the last reset or clearRecords(), recorded or not. */
    postedEventCount(): number;
    /**
     * The key downs posted to busy applications (eventDelay) that they have yet to handle. Wait
     * for it to come to 0 before reading what they did; reset() drops them unhandled.
     */
    pendingEventCount(): number;
    /** The activation requests (activateApp) made while recording. */
    activationRequests(): { pid: number; options: number }[];
    /** The platform calls made while recording, one line each. */
    calls(): string[];
    /** Forgets the keyboard events and the calls recorded so far. */
    clearRecords(): void;

    /** Makes the next calls of a platform operation fail. */
    inject(operation: FailingOperation, options?: InjectOptions): void;

    /**
     * The simulated main run loop runs from the host's event loop (on by default, as in
     * Electron), woken when work is queued, never keeping the host alive. A test that pumps it
     * by hand switches this off. Main thread only.
     */
    setAutoRun(on: boolean): void;
    /**
     * Which kind of host this process plays. "electron" (the default): a host that runs its
     * application and with it the main run loop, as an Electron main process does; auto-run on.
     * "plain": a plain Node.js process, where nothing runs the main run loop (auto-run off) and
     * ostwick turns it itself while started. Main thread only.
     */
    setHost(kind: 'electron' | 'plain'): void;
    /** Runs the main run loop until nothing is ready; returns how many pieces of work ran. */
    pump(): number;

    /**
     * The UTF-16 units that readers copied out of platform strings (CFStringGetCharacters) since
     * the last reset, in all: how much of the texts they were given the host took into its own
     * memory. getFocusedContext() on a field without parameterized attributes copies only the
     * window's units of the field's value.
     */
    copiedStringUnits(): number;

    /**
     * Platform objects still alive. A text of 128 KiB or more that JavaScript got from ostwick
     * keeps its platform string alive until V8 collects it.
     */
    liveObjects(): string[];
    /** Ownership faults seen: a double release, a use after release. */
    faults(): string[];
  }
}

declare const desktop: desktop.SimulatedDesktop;
export = desktop;
