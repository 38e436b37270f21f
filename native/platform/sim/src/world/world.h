// The simulated desktop's state: applications, elements, the frontmost application, the trust
// flag, and who listens for activations. The platform operations read it; the control functions
// of sim/desktop.h change it.
//
// Lock order: the object registry, then the world. Nothing creates, looks up or releases objects
// while it holds the world lock, unless it took the registry's lock first (LockObjects), and no
// callback of the code under test runs under it.
#pragma once

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/desktop.h"
#include "sim/permissions.h"
#include "sim/text_field.h"

struct __AXObserver;

namespace platform {
namespace workspace {
struct ActivationObserver;
}
}  // namespace platform

namespace sim {

struct ApplicationRecord {
  Application application;
  int focusedElement = 0;
  bool responsive = true;
  bool manualAccessibilityOn = false;  // "AXManualAccessibility" was set true on it
  // What "AXEnhancedUserInterface" was last set to; nullopt: never set.
  std::optional<bool> enhancedUserInterface;
  // Which launch of a process this is: a pid is reused once its process is gone.
  unsigned long launch = 0;
  // The accent a dead key left for the next key typed into the application (UCKeyTranslate's
  // deadKeyState); 0: none.
  UInt32 deadKeyState = 0;
  // The index of its input method in InputMethodTables() (-1: none), and what the method holds
  // in its composition (input_method_composition.cpp).
  int inputMethod = -1;
  std::u16string composition;
};

struct ElementRecord {
  pid_t pid = 0;
  ElementValue value;
  ElementValue selectedRange;
  bool gone = false;
  std::optional<SelectionAnchor> anchor;  // left by Shift-arrows typed into it
  int parent = 0;                         // its "AXParent"; 0: the application element
  // The element its value changes are posted on (0: the application element); itself if unset.
  std::optional<int> valueChangesPostedOn;
  bool valueChangesAlsoOnItself = false;  // and then posted on the element itself too
  std::optional<std::u16string> subrole;  // "AXSubrole"; nullopt: none
  std::optional<std::u16string> role;     // "AXRole"; nullopt: none
  bool selectedTextSettable = true;       // whether clients may set "AXSelectedText"
  TextSuite textSuite;                    // the text suite it answers, for text with a selection
};

struct World {
  std::recursive_mutex mutex;
  std::vector<ApplicationRecord> applications;  // in the order added
  std::map<int, ElementRecord> elements;
  int nextElement = 1;
  pid_t frontmost = 0;
  // A non-activating panel's application that holds keyboard focus while `frontmost` stays
  // active; 0: keyboard focus is the frontmost application's.
  pid_t keyFocus = 0;
  // What AXUIElementSetMessagingTimeout set on the system-wide element; 0: the default.
  float globalMessagingTimeout = 0;
  // The frontmost application as the workspace reports it: AppKit refreshes it only when the
  // main run loop turns in a common mode, so after a switch it lags behind `frontmost` until then.
  pid_t workspaceFrontmost = 0;
  // Whether the host runs a shared application (NSApp is running), whose main run loop it turns
  // itself. Kept by a reset: it describes the host, not the desktop.
  bool applicationRunning = true;
  bool trusted = true;
  // The permission to post events (TCC's "post event" service), which CGPreflightPostEventAccess
  // reports; without it the window server drops what the process posts.
  bool postEventAccess = true;
  // What TCC holds for each privacy permission and what a prompt leaves; `trusted` and
  // `postEventAccess` follow from them (privacy/privacy_permissions.cpp).
  struct PermissionRecord {
    PermissionState state = PermissionState::kGranted;
    PermissionState onPrompt = PermissionState::kGranted;
    unsigned prompts = 0;
  };
  PermissionRecord permissions[3];
  bool accessibilityStale = false;
  std::vector<std::string> openedUrls;  // what the workspace was asked to open
  // Which registration a notification that two match reaches first (ax_observer.cpp).
  bool applicationRegistrationsFirst = false;
  double messagingClock = 0;  // seconds waited for applications that did not answer
  std::vector<MessagingWait> messagingWaits;
  // Bumped by a reset; work queued before it no longer runs.
  unsigned long generation = 0;
  std::vector<ActivationRequest> activationRequests;
  // The system's major version: from 14 activation is cooperative (activation_policy.cpp).
  int systemVersion = kDefaultSystemVersion;
  // The last yield of activation: `from` let `to` make itself active, which holds while `from`
  // is still the active application. 0: none.
  pid_t yieldFrom = 0;
  pid_t yieldTo = 0;
  std::vector<__AXObserver*> observers;  // every live observer
  // The last serial given to an observer or activation token; never reused, unlike addresses.
  unsigned long observerSerial = 0;
  unsigned long launchSerial = 0;  // the last launch given to an application
  std::vector<platform::workspace::ActivationObserver*> activationObservers;  // registered
};

World& TheWorld();
std::unique_lock<std::recursive_mutex> LockWorld();

// Caller holds the world lock. Null when pid does not run.
ApplicationRecord* FindApplication(World& world, pid_t pid);
// Caller holds the world lock. Null for an unknown element id.
ElementRecord* FindElement(World& world, int element);

// Caller holds the world lock. The pid of the application with keyboard focus (see KeyFocus).
pid_t KeyFocusPid(const World& world);

// The element id of the system-wide element (pid 0), which no application's element has.
constexpr int kSystemWideElement = -1;

// Queues "AXValueChanged" for a change of the element's value, on the element it is posted on.
// Caller must not hold the world lock.
void PostValueChanged(pid_t pid, int element);

// "7/app" for the application element of 7, "7/3" for its element 3.
std::string ElementLabel(pid_t pid, int element);

}  // namespace sim
