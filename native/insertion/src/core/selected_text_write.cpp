#include "core/selected_text_write.h"

#include "platform/cf_ptr.h"

namespace insertion {

bool SelectedTextSettable(AXUIElementRef element) {
  Boolean settable = false;
  return AXUIElementIsAttributeSettable(element, CFSTR("AXSelectedText"), &settable) ==
             kAXErrorSuccess &&
         settable;
}

AXError WriteSelectedText(AXUIElementRef element, std::u16string_view text) {
  // char16_t and UniChar are both 16-bit code units with the same representation.
  auto string = platform::CfPtr<CFStringRef>::Adopt(CFStringCreateWithCharacters(
      kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
      static_cast<CFIndex>(text.size())));
  if (!string) return kAXErrorFailure;
  return AXUIElementSetAttributeValue(element, CFSTR("AXSelectedText"), string.get());
}

}  // namespace insertion
