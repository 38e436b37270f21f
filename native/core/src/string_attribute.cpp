#include "core/string_attribute.h"

namespace core {

platform::CfPtr<CFStringRef> CopyStringAttribute(AXUIElementRef element, CFStringRef attribute) {
  if (element == nullptr) return {};
  platform::CfPtr<CFTypeRef> value;
  AXError result = AXUIElementCopyAttributeValue(element, attribute, value.out());
  if (result != kAXErrorSuccess || !value || CFGetTypeID(value.get()) != CFStringGetTypeID()) {
    return {};
  }
  return platform::CfPtr<CFStringRef>::Adopt(static_cast<CFStringRef>(value.release()));
}

std::u16string UnitsOf(CFStringRef string) {
  std::u16string units(static_cast<std::size_t>(CFStringGetLength(string)), u'\0');
  if (!units.empty()) {
    CFStringGetCharacters(string, CFRange{0, static_cast<CFIndex>(units.size())},
                          reinterpret_cast<UniChar*>(&units[0]));
  }
  return units;
}

}  // namespace core
