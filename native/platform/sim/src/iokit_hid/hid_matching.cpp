// A dictionary's keys are device properties. The stand-in's devices have only their top-level
// usages, so "DeviceUsagePage" and "DeviceUsage" are the keys it can satisfy; a dictionary with
// any other key matches nothing here. Both keys must hold for one and the same usage pair, as for
// the framework's DeviceUsagePairs.
#include "iokit_hid/hid_matching.h"

#include <string_view>

#include "core_foundation/cf_values.h"

namespace sim {
namespace {

constexpr std::u16string_view kUsagePageKey = u"DeviceUsagePage";
constexpr std::u16string_view kUsageKey = u"DeviceUsage";

bool NumberEquals(const Object* value, uint32_t expected) {
  if (value == nullptr || value->type() != kTypeNumber) return false;
  const auto* number = static_cast<const __CFNumber*>(value);
  return number->isFloat ? number->real == expected
                         : number->integer == static_cast<long long>(expected);
}

bool UsageSatisfies(const __CFDictionary& criteria, HidUsage usage) {
  for (const auto& entry : criteria.entries) {
    if (entry.first->type() != kTypeString) return false;
    std::u16string_view key = static_cast<const __CFString*>(entry.first)->text();
    if (key == kUsagePageKey) {
      if (!NumberEquals(entry.second, usage.page)) return false;
    } else if (key == kUsageKey) {
      if (!NumberEquals(entry.second, usage.usage)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool DictionaryMatches(const __IOHIDDevice& device, const Object* criteria) {
  if (criteria == nullptr || criteria->type() != kTypeDictionary) return false;
  const auto& dictionary = *static_cast<const __CFDictionary*>(criteria);
  if (dictionary.entries.empty()) return true;
  for (HidUsage usage : device.usages) {
    if (UsageSatisfies(dictionary, usage)) return true;
  }
  return false;
}

}  // namespace

bool DeviceMatches(const __IOHIDDevice& device, CFArrayRef matching) {
  if (matching == nullptr) return true;
  for (const Object* criteria : matching->values) {
    if (DictionaryMatches(device, criteria)) return true;
  }
  return false;
}

}  // namespace sim
