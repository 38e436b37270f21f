#include "core/element_ancestry.h"

#include <utility>

#include "core/messaging_limits.h"
#include "platform/cf_ptr.h"

namespace ostwick {

bool IsAncestorOf(AXUIElementRef ancestor, AXUIElementRef element) {
  platform::CfPtr<AXUIElementRef> current;
  AXUIElementRef child = element;
  for (int depth = 0; depth < kMaxAncestorDepth; ++depth) {
    platform::CfPtr<CFTypeRef> value;
    if (AXUIElementCopyAttributeValue(child, CFSTR("AXParent"), value.out()) != kAXErrorSuccess ||
        !value || CFGetTypeID(value.get()) != AXUIElementGetTypeID()) {
      return false;
    }
    auto parent =
        platform::CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(value.release()));
    if (CFEqual(parent.get(), ancestor)) return true;
    LimitMessagingTime(parent.get());
    current = std::move(parent);
    child = current.get();
  }
  return false;
}

}  // namespace ostwick
