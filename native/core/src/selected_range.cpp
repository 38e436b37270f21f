#include "core/selected_range.h"

#include "platform/cf_ptr.h"

namespace core {

bool RangeFromValue(CFTypeRef value, CFRange* range) {
  if (value == nullptr || CFGetTypeID(value) != AXValueGetTypeID()) return false;
  *range = CFRange{0, 0};
  return AXValueGetValue(static_cast<AXValueRef>(value), kAXValueTypeCFRange, range);
}

bool ReadSelectedRange(AXUIElementRef element, CFRange* range) {
  if (element == nullptr) return false;
  platform::CfPtr<CFTypeRef> value;
  AXError result =
      AXUIElementCopyAttributeValue(element, CFSTR("AXSelectedTextRange"), value.out());
  return result == kAXErrorSuccess && RangeFromValue(value.get(), range);
}

}  // namespace core
