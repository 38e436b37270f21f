// The simulated desktop as JavaScript tests drive it. The control module (simdesktop_control.node)
// shares its world with ostwick.node, loaded into the same process; desktop.js loads both.

export type ElementValue =
  | string                                  // text
  | number                                  // a number value
  | boolean                                 // a boolean value
  | { range: { location: number; length: number } }  // an AXValue holding a CFRange
  | { point: { x: number; y: number } }     // an AXValue holding a CGPoint
  | null;                                   // no value: the attribute is missing

export interface KeyboardEvent {
  keyCode: number;
  keyDown: boolean;
  flags: number;          // the CGEventFlags word at the time of posting
  units: number[];        // the UTF-16 units set with CGEventKeyboardSetUnicodeString ([] if none)
  text: string;           // the same units as a JavaScript string
  tap: number;            // the tap location it was posted to
  characters: string;     // what the current keyboard layout types for the key with these flags,
                          // Command included; a dead key gives its accent ('' if nothing)
}


// The simulated desktop's keyboard layouts: U.S., Dvorak, "Dvorak - QWERTY ⌘" (QWERTY while
// Command is held), French (AZERTY), German (QWERTZ), Russian.
export type KeyboardLayoutName =
  'us' | 'dvorak' | 'dvorak-qwerty' | 'french' | 'german' | 'russian';

export interface Control {
  // Forgets every application, element, observer registration, event, call and injected failure,
  // and clears the faults. Call it only while ostwick is stopped. Afterwards the process is
  // trusted and recording is on.
  reset(): void;

  // Applications. name/bundleId null (or absent) means nil. acceptsActivation defaults to true.
  // Texts are kept as UTF-16: one with an unpaired surrogate has no UTF-8 form (UTF8String null).
  // runningApplicationsWithBundleIdentifier: lists the applications in the order added.
  // manualAccessibility: built on Chromium or Electron; it exposes no focused element until
  // "AXManualAccessibility" is set to true on its application element. enhancedUserInterface:
  // Chromium's browser; it exposes none until "AXEnhancedUserInterface" is set to true. A pid
  // whose application was removed may be added again: a new launch, which the observers made
  // for the old one never hear.
  addApplication(app: { pid: number; name?: string | null; bundleId?: string | null;
                        acceptsActivation?: boolean; manualAccessibility?: boolean;
                        enhancedUserInterface?: boolean;
                        // It shows a non-activating panel, which can take keyboard focus without
                        // activating it (takeKeyFocus).
                        panel?: boolean;
                        // Setting "AXSelectedText" or "AXValue" on its elements succeeds and
                        // changes nothing, as in Chromium, Electron and Catalyst applications.
                        ignoresAccessibilityWrites?: boolean;
                        // A remote-desktop or virtual-machine client: it types what each key code
                        // and its Shift/Option flags give on the current layout, and ignores the
                        // event's Unicode string.
                        readsKeyCodes?: boolean;
                        // Its documents type with this input method (null: none): while it has
                        // keyboard focus the current keyboard input source is the method's input
                        // mode, and typed text goes into the composition (composition(pid)), not
                        // into the field. Command chords, paste and accessibility writes act.
                        inputMethod?: 'japanese' | 'chinese' | 'korean' | null;
                        // It handles each posted key this many milliseconds (real time, 0 to
                        // 60000, default 0: at once) after the post, in order; Command-V reads the
                        // pasteboard when handled.
                        eventDelay?: number }): void;
  // What pid's input method holds in its composition, as typed ('' for none).
  composition(pid: number): string;
  // Gives keyboard focus to pid's non-activating panel while the frontmost application stays
  // frontmost (0: back to the frontmost application). Throws for an application without a
  // panel. An activation ends it.
  takeKeyFocus(pid: number): void;
  // The pid with keyboard focus: the panel's that took it, else the frontmost one; 0 for none.
  keyFocus(): number;
  // What "AXEnhancedUserInterface" was last set to on pid's application element (every
  // application takes it); null when it was never set.
  enhancedUserInterface(pid: number): boolean | null;
  removeApplication(pid: number): void;
  // Makes pid frontmost (0: none) without any notification.
  setFrontmost(pid: number): void;
  // Makes pid frontmost and posts NSWorkspaceDidActivateApplicationNotification naming it, on the
  // main operation queue: registered handlers see it when the main run loop is pumped.
  activate(pid: number): void;
  // Posts an activation notification that names no application.
  postActivationWithoutApplication(): void;
  // The activation requests that activateWithOptions: received while recording: [{pid, options}]
  // in order. An
  // accepted request makes that application frontmost and, when the frontmost application
  // changed, posts the activation notification as activate() does.
  activationRequests(): { pid: number; options: number }[];
  // Without trust every accessibility call fails with kAXErrorAPIDisabled, except creating an
  // application element. It sets the permission to post events too.
  setTrusted(trusted: boolean): void;
  // The permission to post events alone (CGPreflightPostEventAccess): without it every posted
  // event is dropped, neither delivered, counted nor recorded.
  setPostEventAccess(granted: boolean): void;
  // A privacy permission's TCC state, the state a prompt leaves while it is unknown, and (for a
  // granted accessibility permission only) a stale grant: AXIsProcessTrusted true, every call
  // refused with kAXErrorAPIDisabled. A change of accessibility posts "com.apple.accessibility.api".
  setPermission(kind: 'accessibility' | 'inputMonitoring' | 'postEvents',
                state: 'granted' | 'denied' | 'unknown',
                onPrompt: 'granted' | 'denied' | 'unknown', stale: boolean): void;
  permission(kind: 'accessibility' | 'inputMonitoring' | 'postEvents'):
      { state: 'granted' | 'denied' | 'unknown'; stale: boolean; prompts: number };
  // The URLs NSWorkspace was asked to open since the last reset, in order.
  openedUrls(): string[];
  // The major version of the simulated macOS (13 after a reset). From 14 activation is
  // cooperative: a request to activate an application that is not in front is refused unless
  // the active application yielded to it (a host with a shared application that is itself in
  // front can); the records show options 0, the options of activateFromApplication:options:.
  setSystemVersion(major: number): void;
  // A process turns secure event input on or off (EnableSecureEventInput for that pid). The
  // holder is the first that turned it on and has not turned it off, else the frontmost
  // application while its focused element's subrole is "AXSecureTextField"; 0 when none.
  setSecureInput(pid: number, on: boolean): void;
  secureInputHolder(): number;
  // callback() runs later, from the event loop, after the holder changed; unreferenced. One at a
  // time.
  onSecureInputChange(callback: () => void): void;
  // The element's "AXSubrole" (null: none). "AXSecureTextField" makes a text field a password
  // field, whose "AXValue" gives one U+2022 for each character.
  setSubrole(element: number, subrole: string | null): void;
  // The element's "AXRole" (null, the default: none).
  setRole(element: number, role: string | null): void;
  // Whether clients may set the element's "AXSelectedText" (true by default): false makes
  // AXUIElementIsAttributeSettable say false and setting it fail with
  // kAXErrorAttributeUnsupported.
  setSelectedTextSettable(element: number, settable: boolean): void;
  // The text suite of a field with text and a selection: without parameterizedAttributes it
  // answers no "AXStringForRange" or "AXBoundsForRange"; its text lies at (x, y) on screen in
  // glyphs 8 points wide and 16 high; without caretBounds an empty range's bounds are an empty
  // rectangle at (0, 0). Each left out takes its default (true, 0, 0, true).
  setTextSuite(element: number, suite: {
    parameterizedAttributes?: boolean; x?: number; y?: number; caretBounds?: boolean;
  }): void;
  // The UTF-16 units that CFStringGetCharacters copied out of strings since the last reset.
  copiedStringUnits(): number;
  // The global messaging timeout in seconds: 6 unless AXUIElementSetMessagingTimeout set it on
  // the system-wide element, which sets it for the whole process.
  globalMessagingTimeout(): number;
  // An unresponsive application answers no accessibility message: each call that messages it
  // (copying or setting an attribute, adding or removing a notification) waits for the
  // messaging timeout in effect for the object it is made on (set on that very object with
  // AXUIElementSetMessagingTimeout, otherwise the global 6 seconds) on a virtual clock, then
  // fails with kAXErrorCannotComplete. Calls to this process's own pid (process.pid) always
  // behave so. Applications start responsive.
  setResponsive(pid: number, responsive: boolean): void;
  // Each wait for an application that did not answer, in order since the last reset (kept while
  // recording): the call as calls() traces it and the timeout it waited, in seconds.
  messagingWaits(): { call: string; seconds: number }[];
  // The virtual clock: seconds waited for applications that did not answer since the last reset.
  messagingClock(): number;
  // The HID system's modifier state as CGEventFlags (e.g. 0x100000 Command held): every keyboard
  // event created while it is set carries these flags besides 0x100, as on macOS. reset() clears it.
  setModifierFlags(flags: number): void;
  // The current keyboard layout, as the text input sources report it and UCKeyTranslate types
  // with; reset() selects "us".
  setKeyboardLayout(name: KeyboardLayoutName): void;
  keyboardLayout(): KeyboardLayoutName;

  // Elements of an application. Returns the element id (> 0). selectedRange: the
  // "AXSelectedTextRange" attribute (missing when absent/null). parent: its "AXParent" (default
  // 0, the application element). valueChangesPostedOn: the element its value changes are posted
  // on (0: the application element; by default itself), as WebKit posts a web editor's on the
  // page's web area; with valueChangesAlsoOnItself, then on the element too, as WebKit posts a
  // text control's. A registration on the application element hears every element's
  // notifications, each matching registration getting its own delivery.
  addElement(pid: number, element?: { value?: ElementValue; selectedRange?: ElementValue;
                                      parent?: number; valueChangesPostedOn?: number;
                                      valueChangesAlsoOnItself?: boolean }): number;
  // Sets "AXValue"; with notify (default true) posts "AXValueChanged" for that element.
  setValue(element: number, value: ElementValue, options?: { notify?: boolean }): void;
  setSelectedRange(element: number, range: ElementValue): void;
  // Sets the application's focused element (0: none); with notify (default true) posts
  // "AXFocusedUIElementChanged" for the application element.
  setFocused(pid: number, element: number, options?: { notify?: boolean }): void;
  // The element goes away: every later call on it fails with kAXErrorInvalidUIElement.
  removeElement(element: number): void;
  // Posts any notification name for an element of pid (element 0: the application element).
  // Observers get it where the name is registered on `registeredOn` (default: the element
  // itself), and their callback is given `element`, as for a change inside a watched element.
  notify(pid: number, element: number, name: string, options?: { registeredOn?: number }): void;

  // Typing: while an element holding text is the frontmost application's focused element, each
  // key down posted edits it as a text field would. Units set on the event replace the selection;
  // without units Delete (51) and Forward Delete (117) remove the selection or one character,
  // the arrows (123, 124) collapse the selection or move the caret one character, Return (36)
  // types "\n". Command-A (0 with Command, without Control) selects all; other Command or
  // Control chords, key ups and other keys do nothing. Positions count UTF-16 units and a
  // surrogate pair is stepped over whole. A change of text sets "AXValue" and
  // "AXSelectedTextRange" and posts "AXValueChanged"; a caret move sets the range only. Without
  // a selected range the caret is at the end of the text. Recording or not, keys edit.

  // What an element holds now (also after it went away); throws for an unknown element.
  elementValue(element: number): ElementValue;
  // Its "AXSelectedTextRange", or null when it has none or it is not a range.
  selectedRange(element: number): { location: number; length: number } | null;
  // The frontmost application's pid, 0 for none. The workspace's frontmostApplication, which the
  // add-on reads, follows an activation only once the main run loop has turned.
  frontmost(): number;

  // Runs the main run loop on this (the main) thread until nothing is ready in mode (default
  // "kCFRunLoopDefaultMode"); returns how many pieces of work ran. A source added for
  // "kCFRunLoopCommonModes" is served in the default mode and in the modes AppKit adds to the
  // main run loop's common modes, "NSEventTrackingRunLoopMode" (menus, drags) and
  // "NSModalPanelRunLoopMode"; one added for the default mode alone waits in those. Observer callbacks and the
  // activation handler run only inside pump().
  pump(mode?: string): number;
  // Moves the virtual clock that CFAbsoluteTimeGetCurrent reads and run loop timers fire by
  // (nothing else moves it); a timer that became due fires when the main run loop next runs in
  // one of its modes (with setAutoRun, at once).
  advanceClock(seconds: number): void;
  // With on, the main run loop is pumped from the host's event loop whenever work is queued for
  // it, with no call of pump(); off (the default) leaves it to pump(). Main thread only.
  setAutoRun(on: boolean): void;
  // Whether the host runs a shared application (NSApp is running), and with it the main run
  // loop, as an Electron main process does (true, the default; a reset keeps it). False: a plain
  // host, in which the add-on turns the main run loop itself while started.
  setApplicationRunning(running: boolean): void;

  // The general pasteboard: setPasteboard clears it and writes the items (type to a string,
  // written as UTF-8, or a Buffer), one change, and returns the new change count; pasteboard()
  // reads them back as Buffers. The clipboard manager's history keeps the items of each change
  // that no transient, concealed or auto-generated type marks.
  setPasteboard(items: Record<string, string | Buffer>[]): number;
  pasteboard(): Record<string, Buffer>[];
  pasteboardChangeCount(): number;
  clipboardHistory(): Record<string, Buffer>[][];
  // The current user's preferences: sets the key of the domain ("kCFPreferencesAnyApplication"
  // for the global one) at this host's level or any host's; null removes it.
  setPreference(domain: string, key: string, value: unknown, currentHost: boolean): void;
  // Failure injection. The next `count` (default 1) calls of `operation`, after letting `skip`
  // (default 0) calls pass, fail:
  //   "AXObserverCreate"               -> result (default kAXErrorFailure), no observer;
  //                                       withValue: an observer comes back with the failure;
  //                                       result 0: success, but no observer
  //   "AXUIElementCreateApplication"   -> null
  //   "AXUIElementCopyAttributeValue"  -> result (default kAXErrorCannotComplete); withValue: a
  //                                       value is returned with the failure anyway; attribute:
  //                                       only calls for that attribute count
  //   "AXUIElementSetAttributeValue", "AXUIElementIsAttributeSettable"
  //                                    -> result (default kAXErrorCannotComplete), nothing set
  //                                       or answered; attribute: as for the copy
  //   "AXObserverGetRunLoopSource"     -> null
  //   "CGEventCreateKeyboardEvent"     -> null
  //   "CGSessionCopyCurrentDictionary" -> null, as outside a GUI session
  //   "AXObserverAddNotification"      -> result (default kAXErrorFailure), nothing registered
  //   "addObserverForName"             -> the workspace gives no token
  //   "writeObjects"                   -> the pasteboard is cleared, then takes no item
  //   "CFStringGetCharactersPtr", "CFStringGetCStringPtr"
  //                                    -> null: the string keeps its storage to itself, as the
  //                                       platform may at any time (eight-bit text, every unit at
  //                                       most 0xFF, never hands out UTF-16 storage)
  //   "napi_create_threadsafe_function", "napi_set_named_property", "napi_typeof",
  //   "napi_get_value_string_utf16"    -> that Node-API call of ostwick fails (test builds only)
  // Injections of one operation apply one after another, in the order made.
  inject(operation: string, options?: { skip?: number; count?: number; result?: number;
                                        withValue?: boolean; attribute?: string }): void;

  // The next call of one of ostwick's Node-API calls above (test builds only), made on any
  // thread, waits before it is made until release() or reset(); held() is true while it waits.
  // So a test ends a worker's environment while the worker is inside the add-on. One at a time.
  hold(operation: 'napi_create_threadsafe_function' | 'napi_set_named_property' | 'napi_typeof' |
       'napi_get_value_string_utf16'): void;
  held(): boolean;
  release(): void;

  // Keyboard events posted, in order, and how many were created. A new event's flags are
  // kCGEventFlagMaskNonCoalesced (0x100) and the modifier state (setModifierFlags) until
  // CGEventSetFlags replaces them.
  keyboardEvents(): KeyboardEvent[];
  createdEventCount(): number;
  // Posts counted since the last reset or clear, recorded or not.
  postedEventCount(): number;
  // Key downs posted to busy applications (eventDelay) that they have yet to handle; a reset
  // drops them.
  pendingEventCount(): number;
  // Forgets the recorded events and zeroes both counts.
  clearKeyboardEvents(): void;
  // With recording off, calls are not traced, activation requests are not kept and posted events
  // are counted but not kept, so long runs hold no memory per event. reset() switches it back on.
  setRecording(record: boolean): void;

  // Trace of the platform calls made by the code under test since the last clearCalls(), one
  // string each, e.g. "AXObserverCreate 7", "AXObserverAddNotification 7/app AXFocusedUIElementChanged",
  // "AXObserverAddNotification 7/3 AXValueChanged", "CFRunLoopAddSource kCFRunLoopDefaultMode",
  // "CFRunLoopRemoveSource kCFRunLoopDefaultMode", "AXObserverRemoveNotification 7/3 AXValueChanged",
  // "CFRelease AXObserver 7", "CFRelease AXUIElement 7/3", "AXUIElementCreateApplication 7",
  // "AXUIElementCopyAttributeValue 7/app AXFocusedUIElement", "AXIsProcessTrusted",
  // "runningApplicationsWithBundleIdentifier com.example", "activateWithOptions 7 2", ...
  calls(): string[];
  clearCalls(): void;

  // Live observers and what they have registered (element 0: the application element);
  // scheduled: the modes in which the main run loop has the observer's source.
  observers(): { pid: number; scheduled: string[]; registrations: { element: number; name: string }[] }[];
  // Number of activation handlers registered with the workspace notification center.
  activationObserverCount(): number;

  // Ownership accounting: descriptions of live counted objects, and the faults seen (double
  // release, use after release, unknown reference, wrong type).
  liveObjects(): string[];
  faults(): string[];
}
