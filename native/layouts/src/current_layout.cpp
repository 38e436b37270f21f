#include "current_layout.h"

#include <vector>

namespace layouts {
namespace {

std::string Utf8(CFStringRef string) {
  if (string == nullptr || CFGetTypeID(string) != CFStringGetTypeID()) return {};
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return {};
  return buffer.data();
}

}  // namespace

std::optional<CurrentLayout> CopyCurrentLayout() {
  CurrentLayout layout;
  layout.source =
      platform::CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardLayoutInputSource());
  if (!layout.source) return std::nullopt;
  // Gets, not copies: the values belong to the source.
  auto data = static_cast<CFDataRef>(
      TISGetInputSourceProperty(layout.source.get(), kTISPropertyUnicodeKeyLayoutData));
  if (data != nullptr && CFGetTypeID(data) == CFDataGetTypeID()) {
    layout.data = reinterpret_cast<const UCKeyboardLayout*>(CFDataGetBytePtr(data));
  }
  layout.inputSourceId = Utf8(static_cast<CFStringRef>(
      TISGetInputSourceProperty(layout.source.get(), kTISPropertyInputSourceID)));
  layout.localizedName = Utf8(static_cast<CFStringRef>(
      TISGetInputSourceProperty(layout.source.get(), kTISPropertyLocalizedName)));
  layout.keyboardType = LMGetKbdType();
  return layout;
}

std::u16string TranslateKey(const CurrentLayout& layout, CGKeyCode keyCode,
                            uint32_t modifierKeyState) {
  if (layout.data == nullptr) return {};
  UInt32 deadKeyState = 0;
  UniChar units[8];
  UniCharCount length = 0;
  const OSStatus status =
      UCKeyTranslate(layout.data, keyCode, kUCKeyActionDown, modifierKeyState, layout.keyboardType,
                     0, &deadKeyState, sizeof units / sizeof units[0], &length, units);
  if (status != 0 || deadKeyState != 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(units), length);
}

}  // namespace layouts
