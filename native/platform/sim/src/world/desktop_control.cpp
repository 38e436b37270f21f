// The control functions of sim/desktop.h: tests set the world up and post notifications.
#include <algorithm>

#include "accessibility/ax_objects.h"
#include "core_foundation/cf_values.h"
#include "core_foundation/run_loop.h"
#include "objc/autorelease_pool.h"
#include "pasteboard/general_pasteboard.h"
#include "privacy/privacy_permissions.h"
#include "sim/calls.h"
#include "sim/failures.h"
#include "sim/held_calls.h"
#include "sim/keyboard_events.h"
#include "sim/keyboard_layout.h"
#include "sim/objects.h"
#include "sim/preferences.h"
#include "text_input/input_methods.h"
#include "workspace/workspace_notifications.h"
#include "world/delayed_events.h"
#include "world/secure_input.h"
#include "world/world.h"

namespace sim {

void ResetDesktop() {
  // First, holding nothing: an event being handled takes the locks below.
  DropDelayedEvents();
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    world.applications.clear();
    world.elements.clear();
    world.nextElement = 1;
    world.frontmost = 0;
    world.keyFocus = 0;
    world.globalMessagingTimeout = 0;
    world.workspaceFrontmost = 0;
    world.trusted = true;
    world.postEventAccess = true;
    world.applicationRegistrationsFirst = false;
    world.messagingClock = 0;
    world.messagingWaits.clear();
    ++world.generation;
    world.activationRequests.clear();
    world.systemVersion = kDefaultSystemVersion;
    world.yieldFrom = world.yieldTo = 0;
    world.activationObservers.clear();
    for (__AXObserver* observer : world.observers) observer->registrations.clear();
  }
  ReleaseLeakedAutoreleased();
  ResetPermissions();
  ResetSecureEventInput();
  ResetPasteboard();
  ResetPreferences();
  ClearInjectedFailures();
  ReleaseHeldCall();
  ClearKeyboardEvents();
  SetModifierFlags(0);
  SetKeyboardLayout("us");
  SetRecording(true);
  ClearCalls();
  ClearFaults();
  ResetCopiedStringUnits();
}

bool AddApplication(const Application& application) {
  auto lock = LockWorld();
  World& world = TheWorld();
  if (application.pid <= 0 || FindApplication(world, application.pid) != nullptr) return false;
  const int inputMethod = FindInputMethod(application.inputMethod);
  if (inputMethod < 0 && !application.inputMethod.empty()) return false;
  ApplicationRecord record;
  record.application = application;
  record.inputMethod = inputMethod;
  record.launch = ++world.launchSerial;
  world.applications.push_back(std::move(record));
  return true;
}

bool RemoveApplication(pid_t pid) {
  auto lock = LockWorld();
  World& world = TheWorld();
  auto it = std::find_if(world.applications.begin(), world.applications.end(),
                         [&](const ApplicationRecord& r) { return r.application.pid == pid; });
  if (it == world.applications.end()) return false;
  world.applications.erase(it);
  for (auto& entry : world.elements) {
    if (entry.second.pid == pid) entry.second.gone = true;
  }
  if (world.frontmost == pid) world.frontmost = 0;
  if (world.keyFocus == pid) world.keyFocus = 0;
  lock.unlock();
  NoteSecureInputChange();
  return true;
}

bool SetFrontmost(pid_t pid) {
  auto lock = LockWorld();
  World& world = TheWorld();
  if (pid != 0 && FindApplication(world, pid) == nullptr) return false;
  // As at start-up: AppKit's first answer is current.
  world.frontmost = pid;
  world.keyFocus = 0;
  world.workspaceFrontmost = pid;
  lock.unlock();
  NoteSecureInputChange();
  return true;
}

bool ActivateApplication(pid_t pid) {
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    if (FindApplication(world, pid) == nullptr) return false;
    world.frontmost = pid;
    // The activated application's key window takes keyboard focus from any panel.
    world.keyFocus = 0;
  }
  NoteSecureInputChange();
  QueueWorkspaceRefresh();
  QueueActivation(pid);
  return true;
}

void PostActivationWithoutApplication() { QueueActivation(0); }

std::vector<ActivationRequest> ActivationRequests() {
  auto lock = LockWorld();
  return TheWorld().activationRequests;
}

std::size_t ActivationObserverCount() {
  auto lock = LockWorld();
  return TheWorld().activationObservers.size();
}

bool SetResponsive(pid_t pid, bool responsive) {
  auto lock = LockWorld();
  ApplicationRecord* application = FindApplication(TheWorld(), pid);
  if (application == nullptr) return false;
  application->responsive = responsive;
  return true;
}

std::vector<MessagingWait> MessagingWaits() {
  auto lock = LockWorld();
  return TheWorld().messagingWaits;
}

double MessagingClock() {
  auto lock = LockWorld();
  return TheWorld().messagingClock;
}

void SetTrusted(bool trusted) {
  const PermissionState state = trusted ? PermissionState::kGranted : PermissionState::kDenied;
  SetPermission(Permission::kAccessibility, state);
  SetPermission(Permission::kPostEvents, state);
}

void SetPostEventAccess(bool granted) {
  SetPermission(Permission::kPostEvents,
                granted ? PermissionState::kGranted : PermissionState::kDenied);
}

int AddElement(pid_t pid, const ElementValue& value, const ElementValue& selectedRange) {
  auto lock = LockWorld();
  World& world = TheWorld();
  if (FindApplication(world, pid) == nullptr) return 0;
  int id = world.nextElement++;
  ElementRecord record;
  record.pid = pid;
  record.value = value;
  record.selectedRange = selectedRange;
  world.elements[id] = std::move(record);
  return id;
}

bool SetTextSuite(int element, const TextSuite& suite) {
  auto lock = LockWorld();
  ElementRecord* record = FindElement(TheWorld(), element);
  if (record == nullptr) return false;
  record->textSuite = suite;
  return true;
}

bool SetElementParent(int element, int parent) {
  auto lock = LockWorld();
  World& world = TheWorld();
  ElementRecord* record = FindElement(world, element);
  if (record == nullptr || parent == element) return false;
  if (parent != 0) {
    ElementRecord* container = FindElement(world, parent);
    if (container == nullptr || container->pid != record->pid) return false;
  }
  record->parent = parent;
  return true;
}

bool PostValueChangesOn(int element, int poster, bool alsoOnItself) {
  auto lock = LockWorld();
  World& world = TheWorld();
  ElementRecord* record = FindElement(world, element);
  if (record == nullptr) return false;
  if (poster != 0) {
    ElementRecord* other = FindElement(world, poster);
    if (other == nullptr || other->pid != record->pid) return false;
  }
  record->valueChangesPostedOn = poster;
  record->valueChangesAlsoOnItself = alsoOnItself;
  return true;
}

void DeliverApplicationRegistrationsFirst(bool first) {
  auto lock = LockWorld();
  TheWorld().applicationRegistrationsFirst = first;
}

std::optional<bool> EnhancedUserInterfaceOf(pid_t pid) {
  auto lock = LockWorld();
  ApplicationRecord* application = FindApplication(TheWorld(), pid);
  if (application == nullptr) return std::nullopt;
  return application->enhancedUserInterface;
}

bool SetElementValue(int element, const ElementValue& value, bool notify) {
  pid_t pid;
  {
    auto lock = LockWorld();
    ElementRecord* record = FindElement(TheWorld(), element);
    if (record == nullptr) return false;
    record->value = value;
    pid = record->pid;
  }
  if (notify) PostValueChanged(pid, element);
  return true;
}

bool SetSelectedRange(int element, const ElementValue& range) {
  auto lock = LockWorld();
  ElementRecord* record = FindElement(TheWorld(), element);
  if (record == nullptr) return false;
  record->selectedRange = range;
  return true;
}

bool SetFocusedElement(pid_t pid, int element, bool notify) {
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    ApplicationRecord* application = FindApplication(world, pid);
    if (application == nullptr) return false;
    if (element != 0) {
      ElementRecord* record = FindElement(world, element);
      if (record == nullptr || record->pid != pid) return false;
    }
    application->focusedElement = element;
  }
  NoteSecureInputChange();
  if (notify) QueueNotification(pid, 0, u"AXFocusedUIElementChanged");
  return true;
}

bool SetElementSubrole(int element, std::optional<std::u16string> subrole) {
  {
    auto lock = LockWorld();
    ElementRecord* record = FindElement(TheWorld(), element);
    if (record == nullptr) return false;
    record->subrole = std::move(subrole);
  }
  NoteSecureInputChange();
  return true;
}

bool SetElementRole(int element, std::optional<std::u16string> role) {
  auto lock = LockWorld();
  ElementRecord* record = FindElement(TheWorld(), element);
  if (record == nullptr) return false;
  record->role = std::move(role);
  return true;
}

bool SetSelectedTextSettable(int element, bool settable) {
  auto lock = LockWorld();
  ElementRecord* record = FindElement(TheWorld(), element);
  if (record == nullptr) return false;
  record->selectedTextSettable = settable;
  return true;
}

bool TakeKeyFocus(pid_t pid) {
  auto lock = LockWorld();
  World& world = TheWorld();
  if (pid != 0) {
    ApplicationRecord* application = FindApplication(world, pid);
    if (application == nullptr || !application->application.nonActivatingPanel) return false;
  }
  world.keyFocus = pid == world.frontmost ? 0 : pid;
  return true;
}

pid_t KeyFocus() {
  auto lock = LockWorld();
  return KeyFocusPid(TheWorld());
}

float GlobalMessagingTimeout() {
  auto lock = LockWorld();
  const float set = TheWorld().globalMessagingTimeout;
  return set > 0 ? set : kDefaultMessagingTimeout;
}

bool RemoveElement(int element) {
  {
    auto lock = LockWorld();
    ElementRecord* record = FindElement(TheWorld(), element);
    if (record == nullptr) return false;
    record->gone = true;
  }
  // A password field that goes (its window closed) resigns, and its secure event input with it.
  NoteSecureInputChange();
  return true;
}

bool PostNotification(pid_t pid, int element, const std::string& name, int registeredOn) {
  if (registeredOn < 0) registeredOn = element;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    if (FindApplication(world, pid) == nullptr) return false;
    for (int id : {element, registeredOn}) {
      if (id == 0) continue;
      ElementRecord* record = FindElement(world, id);
      if (record == nullptr || record->pid != pid) return false;
    }
  }
  QueueNotification(pid, element, registeredOn, FromUtf8(name));
  return true;
}

std::vector<ObserverInfo> Observers() {
  std::vector<ObserverInfo> infos;
  std::vector<CFRunLoopSourceRef> sources;
  // No observer can be released on another thread until the modes of its source are read.
  auto objects = LockObjects();
  {
    auto lock = LockWorld();
    for (__AXObserver* observer : TheWorld().observers) {
      ObserverInfo info{observer->pid, {}, {}};
      for (const Registration& r : observer->registrations) {
        info.registrations.push_back({r.element, ToUtf8(r.name)});
      }
      infos.push_back(std::move(info));
      sources.push_back(observer->source);
    }
  }
  for (std::size_t i = 0; i < infos.size(); ++i) {
    infos[i].scheduledModes = MainRunLoopModes(sources[i]);
  }
  return infos;
}

}  // namespace sim
