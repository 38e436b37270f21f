// The accessibility objects of the simulated desktop: elements, values and observers, for the
// files of the stand-in that make, read or deliver them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "core_foundation/object.h"
#include "sim/accessibility.h"
#include "sim/desktop.h"

// A reference to one element of an application; element 0 is the application element. Every
// copy makes a new reference, as on the platform; equal references name the same element.
struct __AXUIElement : sim::Object {
  __AXUIElement(pid_t pid, int element)
      : Object(sim::kTypeAXUIElement), pid(pid), element(element) {}
  bool Equals(const Object& other) const override;
  std::string Describe() const override;
  pid_t pid;
  int element;
  // Set on this object only, not on equal ones; 0: the global timeout. Guarded by the world lock.
  float messagingTimeout = 0;
};

// What an AXValue holds: a range, a point or a rectangle, by its type; the other fields stay 0.
struct __AXValue : sim::Object {
  __AXValue(AXValueType valueType, CFRange range, CGPoint point, CGRect rect = {})
      : Object(sim::kTypeAXValue), valueType(valueType), range(range), point(point), rect(rect) {}
  std::string Describe() const override;
  AXValueType valueType;
  CFRange range;
  CGPoint point;
  CGRect rect;
};

namespace sim {

struct Registration {
  int element;
  std::u16string name;
  void* refcon;
};

}  // namespace sim

struct __AXObserver : sim::Object {
  __AXObserver(pid_t pid, AXObserverCallback callback, CFRunLoopSourceRef source)
      : Object(sim::kTypeAXObserver), pid(pid), callback(callback), source(source) {}
  void DropContents() override;
  std::string Describe() const override { return "AXObserver " + std::to_string(pid); }
  pid_t pid;
  AXObserverCallback callback;
  CFRunLoopSourceRef source;  // owned by the observer
  unsigned long serial = 0;   // set once, under the world lock
  unsigned long launch = 0;   // the launch of pid it was made for (0: none ran), set once
  std::vector<sim::Registration> registrations;  // guarded by the world lock
};

namespace sim {

// A new element reference with one reference owned by the caller.
AXUIElementRef NewElementRef(pid_t pid, int element);
// A new object for an attribute value (null for none), owned by the caller: a CFString, a
// CFNumber, a CFBoolean or an AXValue.
CFTypeRef NewValueObject(const ElementValue& value);

// Queues one delivery of the notification on the source of every observer of pid that has the
// element and name registered. Caller must not hold the world lock.
void QueueNotification(pid_t pid, int element, const std::u16string& name);
// The same for a notification that observers registered on `registeredOn` receive, naming
// `element` (a change inside a watched element is reported with the element that changed).
void QueueNotification(pid_t pid, int element, int registeredOn, const std::u16string& name);

}  // namespace sim
