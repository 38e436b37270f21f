#include "core/fn_key_usage.h"

#include <string>

#include "core/string_attribute.h"
#include "platform/cf_ptr.h"
#include "platform/core_foundation.h"

namespace insertion {
namespace {

// The global domain's keys "com.apple.keyboard.modifiermapping.<vendor>-<product>-0", one per
// keyboard whose modifier keys were changed, each an array of {HIDKeyboardModifierMappingSrc,
// HIDKeyboardModifierMappingDst}. System Settings writes them at this host's level (the ByHost
// .GlobalPreferences, `defaults -currentHost read -g`).
constexpr char16_t kMappingPrefix[] = u"com.apple.keyboard.modifiermapping.";

// Fn as a mapping names it: IOHIDFamily's IOHIDKeyboardFilter reads each side as a 64-bit usage
// page << 32 | usage, and also takes the legacy NX_MODIFIERKEY_* numbers of the old property.
constexpr int64_t kLegacyFn = 7;                       // NX_MODIFIERKEY_SECONDARYFN (ev_keymap.h)
constexpr int64_t kTopCaseFn = 0xFF00000003;           // kHIDPage_AppleVendorTopCase, KeyboardFn
constexpr int64_t kVendorKeyboardFn = 0xFF0100000003;  // kHIDPage_AppleVendorKeyboard, Function
// No Action: the legacy NX_MODIFIERKEY_NOACTION (IOHIDKeyboardFilter.mm), or the keyboard page's
// usage 0, which the HID usage tables reserve for "no event".
constexpr int64_t kLegacyNoAction = -1;
constexpr int64_t kKeyboardNoEvent = 0x700000000;

bool ReadInteger(CFTypeRef value, int64_t* out) {
  if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  SInt64 number = 0;
  if (!CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &number)) {
    return false;
  }
  *out = number;
  return true;
}

bool IsFn(int64_t usage) {
  return usage == kLegacyFn || usage == kTopCaseFn || usage == kVendorKeyboardFn;
}

bool IsNoAction(int64_t usage) { return usage == kLegacyNoAction || usage == kKeyboardNoEvent; }

bool MapsFnToNoAction(CFTypeRef mappings) {
  if (mappings == nullptr || CFGetTypeID(mappings) != CFArrayGetTypeID()) return false;
  auto array = static_cast<CFArrayRef>(mappings);
  for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
    CFTypeRef pair = CFArrayGetValueAtIndex(array, i);
    if (pair == nullptr || CFGetTypeID(pair) != CFDictionaryGetTypeID()) continue;
    auto dictionary = static_cast<CFDictionaryRef>(pair);
    int64_t source = 0;
    int64_t destination = 0;
    if (ReadInteger(CFDictionaryGetValue(dictionary, CFSTR("HIDKeyboardModifierMappingSrc")),
                    &source) &&
        ReadInteger(CFDictionaryGetValue(dictionary, CFSTR("HIDKeyboardModifierMappingDst")),
                    &destination) &&
        IsFn(source) && IsNoAction(destination)) {
      return true;
    }
  }
  return false;
}

bool SomeMappingAt() {
  auto keys = platform::CfPtr<CFArrayRef>::Adopt(CFPreferencesCopyKeyList(
      kCFPreferencesAnyApplication, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost));
  if (!keys) return false;
  const std::u16string prefix(kMappingPrefix);
  for (CFIndex i = 0; i < CFArrayGetCount(keys.get()); ++i) {
    CFTypeRef key = CFArrayGetValueAtIndex(keys.get(), i);
    if (key == nullptr || CFGetTypeID(key) != CFStringGetTypeID()) continue;
    if (core::UnitsOf(static_cast<CFStringRef>(key)).compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    auto mappings = platform::CfPtr<CFPropertyListRef>::Adopt(
        CFPreferencesCopyValue(static_cast<CFStringRef>(key), kCFPreferencesAnyApplication,
                               kCFPreferencesCurrentUser, kCFPreferencesCurrentHost));
    if (MapsFnToNoAction(mappings.get())) return true;
  }
  return false;
}

}  // namespace

FnUsageType ReadFnUsageType() {
  FnUsageType usage;
  auto value = platform::CfPtr<CFPropertyListRef>::Adopt(
      CFPreferencesCopyAppValue(CFSTR("AppleFnUsageType"), CFSTR("com.apple.HIToolbox")));
  usage.set = ReadInteger(value.get(), &usage.value);
  return usage;
}

bool SomeKeyboardMapsFnToNoAction() { return SomeMappingAt(); }

}  // namespace insertion
