#include "core/element_ancestry.h"

#include <utility>

#include "core/messaging_limits.h"
#include "platform/cf_ptr.h"

namespace ostwick {
namespace {

void ReadAncestors(AXUIElementRef element, Ancestors* ancestors) {
  AXUIElementRef child = element;
  while (ancestors->count < kMaxAncestorDepth) {
    platform::CfPtr<CFTypeRef> value;
    if (AXUIElementCopyAttributeValue(child, CFSTR("AXParent"), value.out()) != kAXErrorSuccess ||
        !value || CFGetTypeID(value.get()) != AXUIElementGetTypeID()) {
      break;
    }
    auto parent = static_cast<AXUIElementRef>(value.release());
    core::LimitMessagingTime(parent);
    ancestors->parents[ancestors->count++] = parent;
    child = parent;
  }
  ancestors->read = ancestors->count > 0;
}

}  // namespace

bool IsAncestorOf(AXUIElementRef candidate, AXUIElementRef element, Ancestors* ancestors) {
  if (!ancestors->read) ReadAncestors(element, ancestors);
  for (int i = 0; i < ancestors->count; ++i) {
    if (CFEqual(ancestors->parents[i], candidate)) return true;
  }
  return false;
}

void ForgetAncestors(Ancestors* ancestors) {
  for (int i = 0; i < ancestors->count; ++i) CFRelease(ancestors->parents[i]);
  ancestors->count = 0;
  ancestors->read = false;
}

}  // namespace ostwick
