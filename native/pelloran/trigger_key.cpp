#include "trigger_key.h"

#include "fn_state.h"

namespace pelloran {
namespace {

// The HID usage tables' pages (the SDK's IOKit/hid/IOHIDUsageTables.h names them
// kHIDPage_KeyboardOrKeypad and kHIDPage_Consumer, and the usages below kHIDUsage_KeyboardRightAlt
// and so on).
constexpr uint32_t kKeyboardPage = 0x07;
constexpr uint32_t kConsumerPage = 0x0C;

struct Named {
  std::string_view name;
  TriggerKey key;
  uint32_t usagePage;
  uint32_t usage;
};

// The dictation key: keyboards that send it themselves report Voice Command
// (kHIDUsage_Csmr_VoiceCommand), the usage that a MacBook's FnFunctionUsageMap gives its F5
// (microphone) key and that Karabiner-Elements names "dictation". The Globe key of keyboards made
// for iPad and Mac by others is AC Next Keyboard Layout Select
// (kHIDUsage_Csmr_ACKeyboardLayoutSelect in the SDK).
constexpr Named kKeys[] = {
    {"fn", TriggerKey::kFn, kHIDPage_AppleVendorTopCase, kHIDUsage_AV_TopCase_KeyboardFn},
    {"right-option", TriggerKey::kRightOption, kKeyboardPage, 0xE6},
    {"right-command", TriggerKey::kRightCommand, kKeyboardPage, 0xE7},
    {"right-control", TriggerKey::kRightControl, kKeyboardPage, 0xE4},
    {"dictation", TriggerKey::kDictation, kConsumerPage, 0xCF},
    {"globe", TriggerKey::kGlobe, kConsumerPage, 0x29D},
};

const Named& entry(TriggerKey key) {
  for (const Named& each : kKeys) {
    if (each.key == key) return each;
  }
  return kKeys[0];
}

}  // namespace

bool parseTriggerKey(std::string_view name, TriggerKey* key) {
  for (const Named& each : kKeys) {
    if (each.name == name) {
      *key = each.key;
      return true;
    }
  }
  return false;
}

bool isTriggerUsage(TriggerKey key, uint32_t usagePage, uint32_t usage) {
  // Every key and control of every device taken comes through here: a value of another key
  // leaves after two compares.
  if (key == TriggerKey::kFn) {
    bool topCaseFn =
        usagePage == kHIDPage_AppleVendorTopCase && usage == kHIDUsage_AV_TopCase_KeyboardFn;
    bool vendorKeyboardFn = usagePage == kHIDPage_AppleVendorKeyboard &&
                            usage == kHIDUsage_AppleVendorKeyboard_Function;
    return topCaseFn || vendorKeyboardFn;
  }
  const Named& watched = entry(key);
  return usage == watched.usage && usagePage == watched.usagePage;
}

bool onConsumerPage(TriggerKey key) { return entry(key).usagePage == kConsumerPage; }

}  // namespace pelloran
