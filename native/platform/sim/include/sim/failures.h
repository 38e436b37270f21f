// Failure injection: making chosen platform operations of the simulated desktop fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct Injection {
  int skip = 0;   // calls that pass before the first failure
  int count = 1;  // failing calls
  std::optional<int32_t> result;  // the AXError to return, where the operation returns one
  bool withValue = false;         // attribute copy: a value comes back with the failure anyway
  std::optional<std::string> attribute;  // attribute copy: only calls for this attribute count
};

// Operations that can fail:
//   "AXObserverCreate"               result (default kAXErrorFailure), no observer
//   "AXUIElementCreateApplication"   null
//   "AXUIElementCopyAttributeValue"  result (default kAXErrorCannotComplete)
//   "AXObserverGetRunLoopSource"     null
//   "AXObserverAddNotification"      result (default kAXErrorFailure), nothing registered
//   "CGEventCreateKeyboardEvent"     null
//   "addObserverForName"             no token
// Injections for one operation apply one after another, in the order made. False for an unknown
// operation or a negative skip or count.
bool InjectFailure(const std::string& operation, const Injection& injection);
void ClearInjectedFailures();

}  // namespace sim
