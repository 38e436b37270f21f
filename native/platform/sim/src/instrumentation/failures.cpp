// Injected failures, kept per operation in the order made.
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "core_foundation/cf_values.h"
#include "instrumentation/failure_injection.h"
#include "sim/failures.h"

namespace sim {
namespace {

constexpr std::string_view kOperations[] = {
    "AXObserverCreate",
    "AXUIElementCreateApplication",
    "AXUIElementCopyAttributeValue",
    "AXUIElementSetAttributeValue",
    "AXUIElementIsAttributeSettable",
    "AXUIElementCopyParameterizedAttributeValue",
    "AXObserverGetRunLoopSource",
    "AXObserverAddNotification",
    "CGEventCreateKeyboardEvent",
    "CGSessionCopyCurrentDictionary",
    "TISCopyCurrentKeyboardInputSource",
    "TISCopyCurrentKeyboardLayoutInputSource",
    "addObserverForName",
    "writeObjects",
    "CFStringCreateCopy",
    // Not failures on the platform, which may keep a string's storage to itself at any time.
    "CFStringGetCharactersPtr",
    "CFStringGetCStringPtr",
    "napi_create_threadsafe_function",
    "napi_set_named_property",
    "dlsym",
    "node_api_create_external_string_latin1",
    "node_api_create_external_string_utf16",
    "napi_typeof",
    "napi_get_value_string_utf16",
};

struct Pending {
  Injection injection;
  std::u16string attribute;
};

struct Failures {
  std::mutex mutex;
  std::map<std::string, std::deque<Pending>, std::less<>> pending;
};

Failures& State() {
  static Failures* failures = new Failures();  // never destroyed: calls may come during exit
  return *failures;
}

}  // namespace

bool InjectFailure(const std::string& operation, const Injection& injection) {
  if (std::find(std::begin(kOperations), std::end(kOperations), operation) ==
      std::end(kOperations)) {
    return false;
  }
  if (injection.skip < 0 || injection.count < 0) return false;
  if (injection.count == 0) return true;
  Pending pending{injection, injection.attribute ? FromUtf8(*injection.attribute) : u""};
  Failures& failures = State();
  std::lock_guard<std::mutex> lock(failures.mutex);
  failures.pending[operation].push_back(std::move(pending));
  return true;
}

void ClearInjectedFailures() {
  Failures& failures = State();
  std::lock_guard<std::mutex> lock(failures.mutex);
  failures.pending.clear();
}

bool TakeFailure(std::string_view operation, int32_t defaultResult, Failure* failure,
                 std::u16string_view attribute) {
  Failures& failures = State();
  std::lock_guard<std::mutex> lock(failures.mutex);
  auto it = failures.pending.find(operation);
  if (it == failures.pending.end() || it->second.empty()) return false;
  Pending& first = it->second.front();
  if (first.injection.attribute && first.attribute != attribute) return false;
  if (first.injection.skip > 0) {
    --first.injection.skip;
    return false;
  }
  failure->result = first.injection.result.value_or(defaultResult);
  failure->withValue = first.injection.withValue;
  if (--first.injection.count == 0) it->second.pop_front();
  return true;
}

bool TakeInjectedFailure(std::string_view operation) {
  Failure failure;
  return TakeFailure(operation, 0, &failure);
}

}  // namespace sim
