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

CFArrayRef createDeviceMatching() {
  // CoreFoundation has no unsigned 32-bit number type; the signed one holds both constants.
  CfPtr<CFDictionaryRef> topCase =
      usageCriteria(number(kCFNumberSInt32Type, &kHIDPage_AppleVendorTopCase),
                    number(kCFNumberSInt32Type, &kHIDUsage_AV_TopCase_KeyboardFn));
  CfPtr<CFDictionaryRef> keyboards =
      usageCriteria(number(kCFNumberCFIndexType, &kGenericDesktopPage),
                    number(kCFNumberCFIndexType, &kKeyboardUsage));
  const void* criteria[] = {topCase.get(), keyboards.get()};
  return CFArrayCreate(kCFAllocatorDefault, criteria, 2, &kCFTypeArrayCallBacks);
}

}  // namespace pelloran
