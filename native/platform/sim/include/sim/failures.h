// Failure injection: making chosen platform operations of the simulated desktop fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct Injection {
  int skip = 0;                   // calls that pass before the first failure
  int count = 1;                  // failing calls
  std::optional<int32_t> result;  // the AXError to return, where the operation returns one
  bool withValue = false;         // attribute copy: a value comes back with the failure anyway
  // attribute calls (copy, set, settable): only calls for this attribute count
  std::optional<std::string> attribute;
};

// Operations that can fail:
//   "AXObserverCreate"               result (default kAXErrorFailure), no observer
//   "AXUIElementCreateApplication"   null
//   "AXUIElementCopyAttributeValue"  result (default kAXErrorCannotComplete)
//   "AXUIElementSetAttributeValue"   result (default kAXErrorCannotComplete), nothing set
//   "AXUIElementIsAttributeSettable" result (default kAXErrorCannotComplete), no answer
//   "AXObserverGetRunLoopSource"     null
//   "AXObserverAddNotification"      result (default kAXErrorFailure), nothing registered
//   "CGEventCreateKeyboardEvent"     null
//   "CGSessionCopyCurrentDictionary" null, as outside a GUI session
//   "TISCopyCurrentKeyboardLayoutInputSource"  null: no current keyboard layout
//   "addObserverForName"             no token
//   "writeObjects"                   the pasteboard is cleared and takes no item
//   "napi_create_threadsafe_function", "napi_set_named_property", "napi_typeof",
//   "napi_get_value_string_utf16"    the Node-API call fails (test builds of the add-on only)
//   "dlsym"                          the add-on's look-up of the host's external string
//                                    functions finds nothing (test builds of the add-on only)
//   "node_api_create_external_string_latin1", "node_api_create_external_string_utf16"
//                                    the host answers that it copied the text, as a host whose
//                                    V8 keeps no external strings does (test builds only)
// Injections for one operation apply one after another, in the order made. False for an unknown
// operation or a negative skip or count.
bool InjectFailure(const std::string& operation, const Injection& injection);
void ClearInjectedFailures();

// For code outside the stand-in that fails on its own terms when told to, such as the add-on's
// test build around its Node-API calls: consumes one call of `operation`, true when it is to fail.
bool TakeInjectedFailure(std::string_view operation);

}  // namespace sim
