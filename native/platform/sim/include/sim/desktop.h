// The simulated desktop's applications, elements, trust flag and notifications, as tests set
// them up and drive them. The JavaScript control module is a thin layer over these functions.
//
// The world is meant to be driven from the main thread; the platform operations of the stand-in
// may be called from any thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/core_foundation.h"

namespace sim {

// The value of an element's attribute: text, a number, a boolean, an AXValue holding a range or a
// point, or none (the attribute is missing).
struct ElementValue {
  enum class Kind { kNone, kText, kNumber, kBoolean, kRange, kPoint };
  Kind kind = Kind::kNone;
  std::u16string text;
  double number = 0;
  bool boolean = false;
  CFRange range = {0, 0};
  double x = 0;
  double y = 0;

  static ElementValue None() { return {}; }
  static ElementValue Text(std::u16string text);
  static ElementValue Number(double number);
  static ElementValue Boolean(bool boolean);
  static ElementValue Range(CFIndex location, CFIndex length);
  static ElementValue Point(double x, double y);
};

// A running application. Text is kept as UTF-16, as the platform's strings are, so a name or an
// identifier with an unpaired surrogate has no UTF-8 form (its UTF8String is null).
struct Application {
  pid_t pid = 0;
  std::optional<std::u16string> localizedName;     // nullopt: nil
  std::optional<std::u16string> bundleIdentifier;  // nullopt: nil
  bool acceptsActivation = true;
  // Built on Chromium or Electron: it exposes no focused element to other processes until
  // "AXManualAccessibility" is set to true on its application element, as assistive software
  // is told to do for those applications.
  bool manualAccessibility = false;
  // Chromium's own browser application: it exposes no focused element until
  // "AXEnhancedUserInterface" is set to true on its application element, the attribute that
  // VoiceOver sets (chrome_browser_application_mac.mm honours only that one).
  bool enhancedUserInterface = false;
  // Shows a non-activating panel (NSWindowStyleMaskNonactivatingPanel, NSWindow.h: "a panel that
  // does not activate the owning application"): a launcher, a password manager's quick access,
  // the emoji picker. Such an application can take keyboard focus (TakeKeyFocus) while another
  // stays frontmost and active.
  bool nonActivatingPanel = false;
  // Accepts accessibility writes of its text and changes nothing: setting "AXSelectedText" or
  // "AXValue" on its elements answers kAXErrorSuccess, while AXUIElementIsAttributeSettable still
  // says they may be set. Chromium and Electron do so (freeflow#311: "returns .success in
  // Chromium and Electron apps while the text never reaches the editable surface"; cua#2081 on
  // Electron's AXValue), and so do Catalyst applications (Feedback FB10133386,
  // feedback-assistant/reports#326: "AXUIElementSetAttributeValue returns an AXError of success,
  // but it does nothing", while selecting through "AXSelectedTextRange" works). The selected
  // range may still be set, and typing and pasting edit its fields as in any application.
  bool ignoresAccessibilityWrites = false;
  // A remote-desktop or virtual-machine client (Microsoft Remote Desktop in its scancode mode, VNC
  // viewers, QEMU): it sends the remote machine the key, not the event's Unicode string, so what
  // it types is what the key code and its Shift and Option flags give on the current layout, and
  // text posted on key code 0 arrives as "a"s. CGEventKeyboardSetUnicodeString's documentation
  // (CGEvent.h) says frameworks may do their own translation from the key code; peers report it:
  // VoiceInk #758, Hammerspoon #2881, KeePassXC #3080, Quicksilver #1827. Command-V still pastes.
  bool readsKeyCodes = false;
  // The input method its documents type with: "japanese" (Kotoeri's Romaji typing, Hiragana),
  // "chinese" (Pinyin - Simplified), "korean" (2-Set Korean); empty for none, the layout. While it
  // has keyboard focus the current keyboard input source is that method's input mode
  // (sim/text_input_sources.h), and keyboard text goes into the method's composition, never into
  // the field: synthetic keystrokes pass through the active input method (midscene #2015, which
  // pastes instead). Command chords still act, and paste and accessibility writes still insert.
  std::string inputMethod;
  // A busy application: it handles each posted keyboard event this many milliseconds (real time)
  // after the post, in the order posted, as another process does (CGEventPost only puts the event
  // into the event stream). A paste reads the pasteboard when it is handled, so a writer that
  // restores the pasteboard sooner pastes the old contents (presspeech #36). 0: at once, on the
  // posting thread.
  unsigned eventDelayMs = 0;
};

// The names Application::inputMethod takes, besides "" for none.
std::vector<std::string> InputMethodNames();
// What pid's input method holds in its composition now: the text typed into it, as typed (the
// conversion to kana, hanzi or hangul is not modelled). Empty for an application without one or
// an unknown pid.
std::u16string CompositionOf(pid_t pid);

struct ActivationRequest {
  pid_t pid;
  unsigned long options;
};

struct ObserverRegistration {
  int element;  // 0: the application element
  std::string name;
};

struct ObserverInfo {
  pid_t pid;
  std::vector<std::string> scheduledModes;  // modes in which its source is on the main run loop
  std::vector<ObserverRegistration> registrations;
};

// Forgets every application, element, observer registration, activation handler, queued
// notification, keyboard event (also those a busy application has yet to handle: they are dropped,
// and one being handled is waited for), traced call and injected failure, and clears the faults.
// The trust flag becomes true, recording is switched on and the keyboard layout is the U.S. one.
// Objects still held by the code under test stay valid objects, but no longer name anything in
// the world.
void ResetDesktop();

// False when pid is not positive or already runs, or its inputMethod is none of
// InputMethodNames(). Applications are listed in the order added; several may share one bundle
// identifier. A pid whose application was removed may be added
// again: a new launch, as the system reuses pids, which the old launch's observers never hear.
bool AddApplication(const Application& application);
// Its elements go away with it; if it was frontmost, no application is.
bool RemoveApplication(pid_t pid);
// Makes pid frontmost (0: none) without any notification, as at start-up: the workspace reports
// it at once. False for an unknown pid.
bool SetFrontmost(pid_t pid);
// Makes pid frontmost and posts NSWorkspaceDidActivateApplicationNotification naming it on the
// main operation queue. The workspace's frontmostApplication reports it only once the main run
// loop has turned (in a common mode), as AppKit's does; so does an accepted activateApp.
bool ActivateApplication(pid_t pid);
void PostActivationWithoutApplication();
std::vector<ActivationRequest> ActivationRequests();

// Gives keyboard focus to pid's non-activating panel without making it frontmost: keys go to it,
// and the system-wide element's "AXFocusedApplication" names it, while the workspace still
// reports the frontmost application as active. 0 gives keyboard focus back to the frontmost
// application. False for an unknown pid or one that shows no such panel. A later activation of
// any application, or the panel's application quitting, ends it.
bool TakeKeyFocus(pid_t pid);
// The application that has keyboard focus: the panel that took it, else the frontmost one; 0
// for none.
pid_t KeyFocus();

// The major version of the simulated macOS, kDefaultSystemVersion after a reset. From macOS 14
// activation is cooperative: NSApplicationActivateIgnoringOtherApps has no effect, and a request
// to activate an application that is not active is refused unless the active application
// yielded to it first (NSApplication's yieldActivationToApplication:), or it is in front
// already. The user's own switch (ActivateApplication) is never refused.
constexpr int kDefaultSystemVersion = 13;
void SetSystemVersion(int major);
std::size_t ActivationObserverCount();

// Whether the host runs a shared application (NSApp exists and is running), as Electron's main
// process does: such a host runs the main run loop itself. Off, the host is a plain process in
// which nothing runs it unless someone calls CFRunLoopRunInMode on the main thread (or a test
// pumps). On by default; a reset keeps it.
void SetApplicationRunning(bool running);

// The global messaging timeout of the accessibility interface, in seconds: what a call waits for
// an application that does not answer, unless a timeout was set on the object it is made on.
constexpr float kDefaultMessagingTimeout = 6.0f;
// The global timeout in effect now: AXUIElementSetMessagingTimeout on the system-wide element
// sets it for the whole process, and 0 there puts it back to kDefaultMessagingTimeout
// (AXUIElement.h). A reset puts it back too.
float GlobalMessagingTimeout();

// An unresponsive application answers no accessibility message: each call that messages it
// (reading or setting an attribute, adding or removing a notification) waits for the messaging
// timeout in effect for the object it is made on, and then fails with kAXErrorCannotComplete.
// The wait passes on a virtual clock, never in real time. A call to the calling process's own
// pid always behaves so: a process answers accessibility messages on its main run loop, which
// is busy making the call. False for an unknown pid. Applications start responsive.
bool SetResponsive(pid_t pid, bool responsive);

// One wait for an application that did not answer: the traced form of the call that waited
// ("AXUIElementCopyAttributeValue 7/app AXFocusedUIElement") and the timeout it waited, which
// is the timeout in effect for that object.
struct MessagingWait {
  std::string call;
  double seconds;
};
// The waits since the last reset (kept while recording is on), in order.
std::vector<MessagingWait> MessagingWaits();
// The virtual clock: seconds waited for applications that did not answer since the last reset,
// counted whether or not recording is on.
double MessagingClock();

// Whether AXIsProcessTrusted answers true. Without trust the accessibility calls fail with
// kAXErrorAPIDisabled (creating an application element still works, as on the platform). It
// sets the permission to post events too: one switch in System Settings' Accessibility list
// grants both.
void SetTrusted(bool trusted);
// The permission to post events alone (CGPreflightPostEventAccess), which TCC keeps apart from
// the accessibility one and which can differ from it. Without it every posted event is dropped:
// none is delivered, counted or recorded.
void SetPostEventAccess(bool granted);

// A new element of pid; its id (> 0), or 0 for an unknown pid. A selected range of kind kNone
// means the element has no "AXSelectedTextRange" attribute. While it is the frontmost
// application's focused element and holds text, posted keyboard events edit it
// (sim/text_field.h), and a change of its text posts "AXValueChanged".
//
// An element that holds text has a settable "AXValue"; one that also has a selected range has
// a settable "AXSelectedTextRange" (a range inside the text) and "AXSelectedText", the selected
// part of its text (none for a password field, as WebKit answers for one). Setting
// "AXSelectedText" to a string replaces the selection with it and leaves the caret after it;
// setting "AXValue" replaces the whole text and leaves the caret at its end; either is announced
// as "AXValueChanged" on the same elements as typing is. The other attributes are not settable.
int AddElement(pid_t pid, const ElementValue& value = {}, const ElementValue& selectedRange = {});
// Sets "AXValue"; with notify, posts "AXValueChanged" for the element.
bool SetElementValue(int element, const ElementValue& value, bool notify = true);
bool SetSelectedRange(int element, const ElementValue& range);
// Sets the application's focused element (0: none); with notify, posts
// "AXFocusedUIElementChanged" for the application element.
bool SetFocusedElement(pid_t pid, int element, bool notify = true);
// Sets "AXSubrole" (nullopt: the element has none). A text field with the subrole
// "AXSecureTextField" is a password field: its "AXValue" gives one bullet (U+2022) for each
// character of its text, as the field shows it, and while it is the frontmost application's
// focused element that application holds secure event input (sim/secure_input.h).
bool SetElementSubrole(int element, std::optional<std::u16string> subrole);
// Sets "AXRole" (nullopt, the default: the element answers none).
bool SetElementRole(int element, std::optional<std::u16string> role);
// Whether an accessibility client may set the element's "AXSelectedText" (true, the default).
// Each element answers settability itself (accessibilityIsAttributeSettable:): WebKit says yes
// for it only on a text control (canSetTextRangeAttributes in WebAccessibilityObjectWrapperMac),
// and toolkits with their own elements answer as they implement it (AvaloniaUI/Avalonia#21597).
// When false, AXUIElementIsAttributeSettable says false for it, and setting it fails with
// kAXErrorAttributeUnsupported: AppKit's default accessibilitySetValue:forAttribute: raises for
// an attribute it cannot set (NSAccessibility protocol reference), which the client gets as that
// error. Reading it, typing and pasting still work. False for an unknown element.
bool SetSelectedTextSettable(int element, bool settable);
// The text suite of an element that holds text and has a selected range, as NSTextView and
// WebKit's text controls answer it: "AXNumberOfCharacters" (the text's UTF-16 units), and the
// parameterized attributes "AXStringForRange" and "AXBoundsForRange", whose parameter is an
// AXValue holding a CFRange. Without parameterized attributes (a toolkit that implements only the
// plain attributes) the element lists none and answers each with
// kAXErrorParameterizedAttributeUnsupported (AXUIElement.h); "AXNumberOfCharacters", which
// AXAttributeConstants.h requires of editable text, stays.
//
// Its text is laid out in fixed-width glyphs (text_layout.h): the first line's top left corner
// at (x, y) in screen points, each character (a surrogate pair is one) kGlyphWidth wide, each
// line kLineHeight high, a "\n" starting the next line. The bounds of an empty range are the
// caret's, zero wide; with caretBounds false they are an empty rectangle at (0, 0), as
// applications answer that need a character to measure (see text_layout.h).
struct TextSuite {
  bool parameterizedAttributes = true;
  double x = 0;
  double y = 0;
  bool caretBounds = true;
};
// False for an unknown element.
bool SetTextSuite(int element, const TextSuite& suite);

// Later calls on the element fail with kAXErrorInvalidUIElement.
bool RemoveElement(int element);
// Sets the element's "AXParent" (0, the default: the application element); false for an unknown
// element, or a parent that is the element itself or belongs to another application.
bool SetElementParent(int element, int parent);
// Changes of the element's value are then posted on `poster` (an element of the same
// application, 0: the application element), as WebKit posts those of editable web content on the
// page's web area; by default on the element itself. With alsoOnItself, each change is posted on
// the element too, right after, as WebKit posts a text control's.
bool PostValueChangesOn(int element, int poster, bool alsoOnItself = false);
// A notification that both an element's own registration and its application element's match is
// delivered to each; in which order the platform does not say, so tests can take either. By
// default (and after a reset) the element's own registration first.
void DeliverApplicationRegistrationsFirst(bool first);
// What "AXEnhancedUserInterface" was last set to on pid's application element; nullopt when it
// was never set, or pid does not run.
std::optional<bool> EnhancedUserInterfaceOf(pid_t pid);
// What an element holds now, also after it went away; false for an unknown element.
bool ElementValueOf(int element, ElementValue* value);
bool SelectedRangeOf(int element, ElementValue* range);
// The frontmost application's pid, 0 for none.
pid_t Frontmost();
// Posts a notification for an element of pid (0: the application element). Each observer of pid
// that has the name registered on `registeredOn` (by default the element itself) gets one
// delivery through its run loop source, naming `element`; one that has it registered on the
// application element gets one more, as a registration there hears any element of the
// application (AXNotificationConstants.h).
bool PostNotification(pid_t pid, int element, const std::string& name, int registeredOn = -1);

std::vector<ObserverInfo> Observers();

}  // namespace sim
