#include "core/insertion_request.h"

#include <cstring>

namespace insertion {
namespace {

struct MethodEntry {
  Method method;
  const char* name;
};
constexpr MethodEntry kMethods[] = {
    {Method::kAuto, "auto"},
    {Method::kAccessibility, "accessibility"},
    {Method::kPaste, "paste"},
    {Method::kKeys, "keys"},
};

}  // namespace

const char* MethodName(Method method) {
  for (const MethodEntry& entry : kMethods) {
    if (entry.method == method) return entry.name;
  }
  return "auto";
}

std::optional<Method> MethodNamed(const char* name) {
  for (const MethodEntry& entry : kMethods) {
    if (std::strcmp(entry.name, name) == 0) return entry.method;
  }
  return std::nullopt;
}

const char* ReasonName(Reason reason) {
  switch (reason) {
    case Reason::kNone:
      return nullptr;
    case Reason::kNoFocusedElement:
      return "no-focused-element";
    case Reason::kTargetMoved:
      return "target-moved";
    case Reason::kSecureField:
      return "secure-field";
    case Reason::kSecureInput:
      return "secure-input";
    case Reason::kNotPermitted:
      return "not-permitted";
    case Reason::kUnsupported:
      return "unsupported";
    case Reason::kIgnored:
      return "ignored";
    case Reason::kPasteboard:
      return "pasteboard-failed";
    case Reason::kEventsFailed:
      return "events-failed";
    case Reason::kNoAnswer:
      return "no-answer";
    case Reason::kUnchanged:
      return "unchanged";
    case Reason::kUnconfirmed:
      return "unconfirmed";
  }
  return nullptr;
}

}  // namespace insertion
