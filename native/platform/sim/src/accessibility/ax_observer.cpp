// AXObserver of the simulated desktop: registrations, the run loop source, and the delivery of
// notifications through that source. A notification reaches the callback only while the source
// is scheduled on a run loop that runs in a matching mode (the main run loop, pumped on the main
// thread), and only for an element and name still registered when it is delivered.
#include <algorithm>

#include "accessibility/ax_messaging.h"
#include "accessibility/ax_objects.h"
#include "core_foundation/cf_values.h"
#include "core_foundation/run_loop.h"
#include "instrumentation/call_trace.h"
#include "instrumentation/failure_injection.h"
#include "world/world.h"

void __AXObserver::DropContents() {
  {
    auto lock = sim::LockWorld();
    auto& observers = sim::TheWorld().observers;
    observers.erase(std::remove(observers.begin(), observers.end(), this), observers.end());
    registrations.clear();
  }
  // Queued deliveries go with the source, unless a run loop still holds it.
  if (CFRunLoopSourceRef held = std::exchange(source, nullptr)) {
    if (sim::Object* object = sim::Lookup(held, "AXObserver release")) sim::Release(object);
  }
}

namespace sim {
namespace {

// Caller holds the world lock.
std::vector<Registration>::iterator FindRegistration(__AXObserver& observer, int element,
                                                     std::u16string_view name) {
  return std::find_if(
      observer.registrations.begin(), observer.registrations.end(),
      [&](const Registration& r) { return r.element == element && r.name == name; });
}

// Caller holds the world lock. Whether the element exists for calls made on it.
AXError CheckElement(World& world, const __AXUIElement& element) {
  if (FindApplication(world, element.pid) == nullptr) {
    return element.element == 0 ? kAXErrorCannotComplete : kAXErrorInvalidUIElement;
  }
  if (element.element == 0) return kAXErrorSuccess;
  ElementRecord* record = FindElement(world, element.element);
  if (record == nullptr || record->gone || record->pid != element.pid) {
    return kAXErrorInvalidUIElement;
  }
  return kAXErrorSuccess;
}

// The arguments of a registration call.
struct RegistrationCall {
  __AXObserver* observer = nullptr;
  const __AXUIElement* element = nullptr;
  std::u16string_view name;
};

std::string CallLabel(const char* operation, const RegistrationCall& call) {
  return std::string(operation) + " " +
         (call.element != nullptr ? ElementLabel(call.element->pid, call.element->element) : "?") +
         " " + ToUtf8(call.name);
}

// Looks a registration call's arguments up and traces the call; false when one is not valid.
bool ReadRegistration(const char* operation, AXObserverRef observer, AXUIElementRef element,
                      CFStringRef notification, RegistrationCall* call) {
  call->observer = As<__AXObserver>(observer, kTypeAXObserver, operation);
  call->element = As<__AXUIElement>(element, kTypeAXUIElement, operation);
  bool named = StringText(notification, operation, &call->name);
  if (Tracing()) TraceCall(CallLabel(operation, *call));
  return call->observer != nullptr && call->element != nullptr && named;
}

// Runs on the thread of the run loop that serves the observer's source.
// `serial` tells the observer the work was queued for from a later one at the same address.
void Deliver(__AXObserver* observer, unsigned long serial, pid_t pid, int element, int registeredOn,
             const std::u16string& name, unsigned long generation) {
  AXObserverCallback callback;
  void* refcon;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    if (world.generation != generation) return;
    if (std::find(world.observers.begin(), world.observers.end(), observer) ==
            world.observers.end() ||
        observer->serial != serial) {
      return;
    }
    auto registration = FindRegistration(*observer, registeredOn, name);
    if (registration == observer->registrations.end()) return;
    callback = observer->callback;
    refcon = registration->refcon;
  }
  // The callback borrows both for its duration; the stand-in lets them go afterwards, so a
  // release by the callback shows up as a double release.
  auto* elementRef = Adopt(new __AXUIElement(pid, element));
  CFStringRef nameRef = NewString(name);
  callback(observer, elementRef, nameRef, refcon);
  Release(elementRef);
  Release(const_cast<__CFString*>(nameRef));
}

}  // namespace

void QueueNotification(pid_t pid, int element, const std::u16string& name) {
  QueueNotification(pid, element, element, name);
}

void QueueNotification(pid_t pid, int element, int registeredOn, const std::u16string& name) {
  struct Target {
    __AXObserver* observer;
    unsigned long serial;
    CFRunLoopSourceRef source;
    Object* held;      // our own reference to the source, so that a release of the observer on
                       // another thread cannot take it away while the work is being queued
    int registeredOn;  // the registration this delivery is for
  };
  std::vector<Target> targets;
  unsigned long generation;
  {
    auto objects = LockObjects();
    auto lock = LockWorld();
    World& world = TheWorld();
    generation = world.generation;
    const ApplicationRecord* application = FindApplication(world, pid);
    for (__AXObserver* observer : world.observers) {
      // The registrations live in the launch they were made with; a later one with the same pid
      // knows nothing of them.
      if (observer->pid != pid || observer->source == nullptr || application == nullptr ||
          observer->launch != application->launch) {
        continue;
      }
      // A registration on the application element hears the notification from any of its
      // elements (AXNotificationConstants.h), and each registration that matches is delivered
      // on its own, with its own refcon: the callback is given the refcon of one registration.
      // In which order is not documented: the world says.
      const int count = registeredOn == 0 ? 1 : 2;
      const bool applicationFirst = world.applicationRegistrationsFirst && count == 2;
      const int registrations[] = {applicationFirst ? 0 : registeredOn,
                                   applicationFirst ? registeredOn : 0};
      for (int i = 0; i < count; ++i) {
        const int on = registrations[i];
        if (FindRegistration(*observer, on, name) == observer->registrations.end()) continue;
        // Live: the observer, still listed, holds it, and no release can run meanwhile.
        Object* held = Lookup(observer->source, "QueueNotification");
        if (held == nullptr) continue;
        Retain(held);
        targets.push_back({observer, observer->serial, observer->source, held, on});
      }
    }
  }
  for (const Target& target : targets) {
    __AXObserver* observer = target.observer;
    unsigned long serial = target.serial;
    int on = target.registeredOn;
    PerformOnSource(target.source, [observer, serial, pid, element, on, name, generation] {
      Deliver(observer, serial, pid, element, on, name, generation);
    });
    // The last reference when the observer went meanwhile: the work goes with the source.
    Release(target.held);
  }
}

}  // namespace sim

extern "C" {

CFTypeID AXObserverGetTypeID(void) { return sim::kTypeAXObserver; }

AXError AXObserverCreate(pid_t application, AXObserverCallback callback,
                         AXObserverRef* outObserver) {
  if (sim::Tracing()) sim::TraceCall("AXObserverCreate " + std::to_string(application));
  if (callback == nullptr || outObserver == nullptr) return kAXErrorIllegalArgument;
  sim::Failure failure;
  const bool failing = sim::TakeFailure("AXObserverCreate", kAXErrorFailure, &failure);
  // An injected failure hands back no observer, unless it is to come with one anyway; an
  // injected result of 0 is a success without an observer.
  if (failing && !failure.withValue) return static_cast<AXError>(failure.result);
  if (!failing) {
    auto lock = sim::LockWorld();
    if (!sim::TheWorld().trusted) return kAXErrorAPIDisabled;
  }
  if (application <= 0) return kAXErrorIllegalArgument;
  CFRunLoopSourceRef source = sim::NewRunLoopSource("of AXObserver " + std::to_string(application));
  auto* observer = sim::Adopt(new __AXObserver(application, callback, source));
  {
    auto lock = sim::LockWorld();
    sim::World& world = sim::TheWorld();
    observer->serial = ++world.observerSerial;
    const sim::ApplicationRecord* running = sim::FindApplication(world, application);
    observer->launch = running != nullptr ? running->launch : 0;
    world.observers.push_back(observer);
  }
  *outObserver = observer;
  return failing ? static_cast<AXError>(failure.result) : kAXErrorSuccess;
}

AXError AXObserverAddNotification(AXObserverRef observer, AXUIElementRef element,
                                  CFStringRef notification, void* refcon) {
  constexpr char kOperation[] = "AXObserverAddNotification";
  sim::RegistrationCall call;
  if (!sim::ReadRegistration(kOperation, observer, element, notification, &call)) {
    return kAXErrorIllegalArgument;
  }
  __AXObserver* object = call.observer;
  const __AXUIElement* target = call.element;
  std::u16string_view name = call.name;
  sim::Failure failure;
  if (sim::TakeFailure(kOperation, kAXErrorFailure, &failure)) {
    return static_cast<AXError>(failure.result);
  }

  auto lock = sim::LockWorld();
  sim::World& world = sim::TheWorld();
  if (!world.trusted) return kAXErrorAPIDisabled;
  if (target->pid != object->pid) return kAXErrorIllegalArgument;
  // The registration is kept by the application, which has to answer.
  AXError answered = sim::AwaitAnswer(world, *target, kOperation, name);
  if (answered != kAXErrorSuccess) return answered;
  AXError valid = sim::CheckElement(world, *target);
  if (valid != kAXErrorSuccess) return valid;
  if (sim::FindRegistration(*object, target->element, name) != object->registrations.end()) {
    return kAXErrorNotificationAlreadyRegistered;
  }
  object->registrations.push_back({target->element, std::u16string(name), refcon});
  return kAXErrorSuccess;
}

AXError AXObserverRemoveNotification(AXObserverRef observer, AXUIElementRef element,
                                     CFStringRef notification) {
  constexpr char kOperation[] = "AXObserverRemoveNotification";
  sim::RegistrationCall call;
  if (!sim::ReadRegistration(kOperation, observer, element, notification, &call)) {
    return kAXErrorIllegalArgument;
  }
  __AXObserver* object = call.observer;
  const __AXUIElement* target = call.element;
  std::u16string_view name = call.name;

  auto lock = sim::LockWorld();
  if (target->pid == object->pid) {
    // The application that keeps the registration has to answer; one that does not keeps it.
    AXError answered = sim::AwaitAnswer(sim::TheWorld(), *target, kOperation, name);
    if (answered != kAXErrorSuccess) return answered;
  }
  auto registration = sim::FindRegistration(*object, target->element, name);
  if (target->pid != object->pid || registration == object->registrations.end()) {
    return kAXErrorNotificationNotRegistered;
  }
  object->registrations.erase(registration);
  return kAXErrorSuccess;
}

CFRunLoopSourceRef AXObserverGetRunLoopSource(AXObserverRef observer) {
  auto* object =
      sim::As<__AXObserver>(observer, sim::kTypeAXObserver, "AXObserverGetRunLoopSource");
  if (sim::Tracing()) {
    sim::TraceCall("AXObserverGetRunLoopSource " +
                   (object != nullptr ? std::to_string(object->pid) : std::string("?")));
  }
  if (object == nullptr) return nullptr;
  sim::Failure failure;
  if (sim::TakeFailure("AXObserverGetRunLoopSource", 0, &failure)) return nullptr;
  return object->source;
}

}  // extern "C"
