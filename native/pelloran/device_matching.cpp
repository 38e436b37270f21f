#include "device_matching.h"

#include "fn_state.h"
#include "platform/cf_ptr.h"
#include "platform/iokit_hid.h"

namespace pelloran {
namespace {

using platform::CfPtr;

// Generic Desktop page, Keyboard usage, of the HID usage tables.
constexpr CFIndex kGenericDesktopPage = 1;
constexpr CFIndex kKeyboardUsage = 6;
// Consumer page, Consumer Control usage: the collection that carries a keyboard's consumer keys.
constexpr CFIndex kConsumerPage = 0x0C;
constexpr CFIndex kConsumerControlUsage = 1;

CfPtr<CFNumberRef> number(CFNumberType type, const void* value) {
  return CfPtr<CFNumberRef>::Adopt(CFNumberCreate(kCFAllocatorDefault, type, value));
}

// The dictionary keeps its own references to the numbers; ours go when the holders do.
CfPtr<CFDictionaryRef> usageCriteria(const CfPtr<CFNumberRef>& usagePage,
                                     const CfPtr<CFNumberRef>& usage) {
  const void* keys[] = {CFSTR(kIOHIDDeviceUsagePageKey), CFSTR(kIOHIDDeviceUsageKey)};
  const void* values[] = {usagePage.get(), usage.get()};
  return CfPtr<CFDictionaryRef>::Adopt(CFDictionaryCreate(kCFAllocatorDefault, keys, values, 2,
                                                          &kCFTypeDictionaryKeyCallBacks,
                                                          &kCFTypeDictionaryValueCallBacks));
}

}  // namespace

CFArrayRef createDeviceMatching(TriggerKey key) {
  CfPtr<CFDictionaryRef> keyboards =
      usageCriteria(number(kCFNumberCFIndexType, &kGenericDesktopPage),
                    number(kCFNumberCFIndexType, &kKeyboardUsage));
  CfPtr<CFDictionaryRef> other;
  if (key == TriggerKey::kFn) {
    // CoreFoundation has no unsigned 32-bit number type; the signed one holds both constants.
    other = usageCriteria(number(kCFNumberSInt32Type, &kHIDPage_AppleVendorTopCase),
                          number(kCFNumberSInt32Type, &kHIDUsage_AV_TopCase_KeyboardFn));
  } else if (onConsumerPage(key)) {
    // The manager matches a device on any of its top-level collections (its DeviceUsagePairs), so
    // a keyboard whose consumer keys sit in a collection beside its keyboard one is taken either
    // way, and a consumer control device of its own (a media key pad) is taken too.
    other = usageCriteria(number(kCFNumberCFIndexType, &kConsumerPage),
                          number(kCFNumberCFIndexType, &kConsumerControlUsage));
  }
  const void* criteria[] = {other.get(), keyboards.get()};
  if (!other) return CFArrayCreate(kCFAllocatorDefault, criteria + 1, 1, &kCFTypeArrayCallBacks);
  return CFArrayCreate(kCFAllocatorDefault, criteria, 2, &kCFTypeArrayCallBacks);
}

}  // namespace pelloran
