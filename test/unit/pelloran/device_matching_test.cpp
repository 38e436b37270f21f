// The criteria pelloran hands the HID manager: which devices it asks for, in which order, and
// with numbers of which types.
#include <gtest/gtest.h>

#include <cstdint>

#include "device_matching.h"
#include "fn_state.h"
#include "platform/cf_ptr.h"
#include "platform/iokit_hid.h"
#include "sim/objects.h"

namespace {

struct Criterion {
  const char* devices;
  int64_t usagePage;
  int64_t usage;
  CFNumberType numberType;
};

// The Fn key's vendor top-case devices first, from the unsigned 32-bit constants; then every
// keyboard, as native-width integers.
constexpr Criterion kExpected[] = {
    {"vendor top case, Fn", 0xFF, 3, kCFNumberSInt32Type},
    {"keyboards", 1, 6, kCFNumberSInt64Type},
};

// The criteria of one matching array, checked in order.
void expectCriteria(CFArrayRef matching, const Criterion* expectedCriteria, CFIndex count) {
  ASSERT_EQ(CFArrayGetCount(matching), count);
  for (CFIndex i = 0; i < count; ++i) {
    const Criterion& expected = expectedCriteria[i];
    SCOPED_TRACE(expected.devices);
    auto criteria = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(matching, i));
    ASSERT_EQ(CFDictionaryGetCount(criteria), 2);
    const void* keys[2];
    const void* values[2];
    CFDictionaryGetKeysAndValues(criteria, keys, values);
    EXPECT_TRUE(CFEqual(keys[0], CFSTR("DeviceUsagePage")));
    EXPECT_TRUE(CFEqual(keys[1], CFSTR("DeviceUsage")));
    const int64_t expectedNumbers[] = {expected.usagePage, expected.usage};
    for (int k = 0; k < 2; ++k) {
      auto number = static_cast<CFNumberRef>(values[k]);
      EXPECT_EQ(CFNumberGetType(number), expected.numberType);
      int64_t read = 0;
      ASSERT_TRUE(CFNumberGetValue(number, kCFNumberSInt64Type, &read));
      EXPECT_EQ(read, expectedNumbers[k]);
    }
  }
}

TEST(DeviceMatching, AsksForTheFnDevicesThenEveryKeyboard) {
  sim::ClearFaults();
  {
    auto matching = platform::CfPtr<CFArrayRef>::Adopt(pelloran::createDeviceMatching());
    ASSERT_TRUE(matching);
    expectCriteria(matching.get(), kExpected, 2);
  }
  // The array alone holds the dictionaries, and they the numbers: nothing outlives it.
  EXPECT_EQ(sim::LiveObjectCount(), 0u);
  EXPECT_TRUE(sim::Faults().empty());
}

// Another key asks for the devices that carry it: keyboards for the right-hand modifiers, and
// for a key of the consumer page the consumer control devices as well.
TEST(DeviceMatching, AsksForTheDevicesOfTheWatchedKey) {
  using pelloran::TriggerKey;
  constexpr Criterion kConsumer = {"consumer control", 0x0C, 1, kCFNumberSInt64Type};
  const Criterion keyboardsAlone[] = {kExpected[1]};
  const Criterion consumerThenKeyboards[] = {kConsumer, kExpected[1]};
  struct Case {
    TriggerKey key;
    const Criterion* criteria;
    CFIndex count;
  };
  const Case cases[] = {
      {TriggerKey::kFn, kExpected, 2},
      {TriggerKey::kRightOption, keyboardsAlone, 1},
      {TriggerKey::kRightCommand, keyboardsAlone, 1},
      {TriggerKey::kRightControl, keyboardsAlone, 1},
      {TriggerKey::kDictation, consumerThenKeyboards, 2},
      {TriggerKey::kGlobe, consumerThenKeyboards, 2},
  };
  sim::ClearFaults();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    auto matching = platform::CfPtr<CFArrayRef>::Adopt(pelloran::createDeviceMatching(c.key));
    ASSERT_TRUE(matching);
    expectCriteria(matching.get(), c.criteria, c.count);
  }
  EXPECT_EQ(sim::LiveObjectCount(), 0u);
  EXPECT_TRUE(sim::Faults().empty());
}

}  // namespace
