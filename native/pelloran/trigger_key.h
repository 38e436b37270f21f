// The key pelloran watches, which its "fnDown" and "fnUp" lines report whichever it is.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelloran {

enum class TriggerKey {
  kFn,            // Apple's Fn (Globe) key, on its two vendor pages: the default
  kRightOption,   // keyboard page 0x07, usage 0xE6 (Right Alt)
  kRightCommand,  // keyboard page 0x07, usage 0xE7 (Right GUI)
  kRightControl,  // keyboard page 0x07, usage 0xE4
  kDictation,     // consumer page 0x0C, usage 0xCF (Voice Command)
  kGlobe,         // consumer page 0x0C, usage 0x29D (AC Next Keyboard Layout Select)
};

// The key of a command-line name: "fn", "right-option", "right-command", "right-control",
// "dictation" or "globe", spelled exactly so. False for any other name.
bool parseTriggerKey(std::string_view name, TriggerKey* key);

// Whether an input value of this usage page and usage is the key's own.
bool isTriggerUsage(TriggerKey key, uint32_t usagePage, uint32_t usage);

// Whether the key comes from the consumer page, which keyboards carry in a consumer control
// collection of their own, a device kind of its own for the HID manager's matching.
bool onConsumerPage(TriggerKey key);

}  // namespace pelloran
