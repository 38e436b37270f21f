// The simulated HID manager that pelloran runs against off macOS: that it takes the devices the
// real manager would, delivers their values as the real one does, and keeps the ownership
// accounting honest. Every process test of pelloran rests on this.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cf_ptr.h"
#include "platform/iokit_hid.h"
#include "sim/hid_control.h"
#include "sim/objects.h"
#include "sim/run_loop.h"

namespace {

using platform::CfPtr;

struct Seen {
  std::string device;  // from the element's usage, see Recorder
  uint32_t page;
  uint32_t usage;
  long integer;
  IOReturn result;
  bool onMainThread;
  bool sender;
  void* context;
};

struct Recorder {
  std::vector<Seen> seen;
  bool releaseValue = false;
  bool releaseElement = false;
  std::size_t liveDuringCallback = 0;

  static void Callback(void* context, IOReturn result, void* sender, IOHIDValueRef value) {
    auto* self = static_cast<Recorder*>(context);
    IOHIDElementRef element = IOHIDValueGetElement(value);
    self->seen.push_back({"", IOHIDElementGetUsagePage(element), IOHIDElementGetUsage(element),
                          IOHIDValueGetIntegerValue(value), result, sim::IsMainThread(),
                          sender != nullptr, context});
    self->liveDuringCallback = sim::LiveObjectCount();
    if (self->releaseValue) CFRelease(value);
    if (self->releaseElement) CFRelease(element);
  }
};

CfPtr<CFNumberRef> Integer(long value) {
  return CfPtr<CFNumberRef>::Adopt(CFNumberCreate(nullptr, kCFNumberLongType, &value));
}

// A dictionary of key and number pairs, in order.
CfPtr<CFDictionaryRef> Criteria(std::vector<std::pair<const char*, long>> entries) {
  auto dictionary = CfPtr<CFMutableDictionaryRef>::Adopt(CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  for (const auto& entry : entries) {
    auto key = CfPtr<CFStringRef>::Adopt(
        CFStringCreateWithCString(nullptr, entry.first, kCFStringEncodingUTF8));
    CFDictionarySetValue(dictionary.get(), key.get(), Integer(entry.second).get());
  }
  return CfPtr<CFDictionaryRef>::Adopt(dictionary.release());
}

CfPtr<CFArrayRef> Matching(const std::vector<CfPtr<CFDictionaryRef>>& dictionaries) {
  std::vector<const void*> values;
  for (const auto& dictionary : dictionaries) values.push_back(dictionary.get());
  return CfPtr<CFArrayRef>::Adopt(CFArrayCreate(
      nullptr, values.data(), static_cast<CFIndex>(values.size()), &kCFTypeArrayCallBacks));
}

class HidStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetHid();
    sim::ClearFaults();
  }
  void TearDown() override {
    manager_.reset();
    sim::ResetHid();
    EXPECT_EQ(sim::Faults(), std::vector<std::string>());
    EXPECT_EQ(sim::LiveObjectCount(), 0u);
  }

  // A manager set up as pelloran sets its own up, on the main run loop in the common modes.
  IOReturn OpenManager(CFArrayRef matching, CFStringRef mode = kCFRunLoopCommonModes) {
    manager_ = CfPtr<IOHIDManagerRef>::Adopt(IOHIDManagerCreate(nullptr, kIOHIDOptionsTypeNone));
    EXPECT_TRUE(manager_);
    IOHIDManagerSetDeviceMatchingMultiple(manager_.get(), matching);
    IOHIDManagerRegisterInputValueCallback(manager_.get(), Recorder::Callback, &recorder_);
    IOHIDManagerScheduleWithRunLoop(manager_.get(), CFRunLoopGetCurrent(), mode);
    return IOHIDManagerOpen(manager_.get(), kIOHIDOptionsTypeNone);
  }

  CfPtr<IOHIDManagerRef> manager_;
  Recorder recorder_;
};

TEST_F(HidStandIn, TakesADeviceWhenOneDictionaryMatchesOneOfItsUsages) {
  struct Device {
    const char* name;
    std::vector<sim::HidUsage> usages;
  };
  const Device devices[] = {
      {"keyboard", {{1, 6}}},  {"topcase", {{0xFF, 3}}},
      {"mouse", {{1, 2}}},     {"consumerKeyboard", {{12, 1}, {1, 6}}},
      {"consumer", {{12, 1}}},
  };
  struct Case {
    const char* description;
    std::vector<std::vector<std::pair<const char*, long>>> dictionaries;
    std::set<long> taken;  // indices into devices, told apart by the value each one sends
  };
  const Case cases[] = {
      {"pelloran's two dictionaries",
       {{{"DeviceUsagePage", 0xFF}, {"DeviceUsage", 3}},
        {{"DeviceUsagePage", 1}, {"DeviceUsage", 6}}},
       {0, 1, 3}},
      {"a usage page alone", {{{"DeviceUsagePage", 1}}}, {0, 2, 3}},
      {"a usage alone", {{{"DeviceUsage", 1}}}, {3, 4}},
      {"page and usage from different pairs do not combine",
       {{{"DeviceUsagePage", 12}, {"DeviceUsage", 6}}},
       {}},
      {"an empty dictionary matches everything", {{}}, {0, 1, 2, 3, 4}},
      {"no dictionary matches nothing", {}, {}},
      {"a property the devices lack matches nothing", {{{"VendorID", 1452}}}, {}},
  };
  for (std::size_t d = 0; d < std::size(devices); ++d) {
    sim::AddHidDevice(devices[d].name, devices[d].usages);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    std::vector<CfPtr<CFDictionaryRef>> dictionaries;
    for (const auto& entries : c.dictionaries) dictionaries.push_back(Criteria(entries));
    recorder_.seen.clear();
    ASSERT_EQ(OpenManager(Matching(dictionaries).get()), kIOReturnSuccess);
    for (std::size_t d = 0; d < std::size(devices); ++d) {
      sim::PostHidValue(devices[d].name, {0xFF, 3}, static_cast<long>(d));
    }
    sim::PumpMainRunLoop();
    std::set<long> taken;
    for (const Seen& seen : recorder_.seen) taken.insert(seen.integer);
    EXPECT_EQ(taken, c.taken);
    manager_.reset();
  }
}

TEST_F(HidStandIn, MatchesNumbersByValueWhateverTheirType) {
  sim::AddHidDevice("keyboard", {{1, 6}});
  int32_t page = 1;
  double usage = 6;
  auto pageNumber = CfPtr<CFNumberRef>::Adopt(CFNumberCreate(nullptr, kCFNumberSInt32Type, &page));
  auto usageNumber =
      CfPtr<CFNumberRef>::Adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &usage));
  const void* keys[] = {CFSTR(kIOHIDDeviceUsagePageKey), CFSTR(kIOHIDDeviceUsageKey)};
  const void* values[] = {pageNumber.get(), usageNumber.get()};
  auto dictionary = CfPtr<CFDictionaryRef>::Adopt(CFDictionaryCreate(
      nullptr, keys, values, 2, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  std::vector<CfPtr<CFDictionaryRef>> one;
  one.push_back(std::move(dictionary));
  ASSERT_EQ(OpenManager(Matching(one).get()), kIOReturnSuccess);
  sim::PostHidValue("keyboard", {7, 4}, 1);
  sim::PumpMainRunLoop();
  EXPECT_EQ(recorder_.seen.size(), 1u);
}

TEST_F(HidStandIn, NullMatchingTakesEveryDeviceAndUnsetMatchingNone) {
  sim::AddHidDevice("mouse", {{1, 2}});
  ASSERT_EQ(OpenManager(nullptr), kIOReturnSuccess);
  sim::PostHidValue("mouse", {9, 1}, 1);
  sim::PumpMainRunLoop();
  EXPECT_EQ(recorder_.seen.size(), 1u);

  manager_ = CfPtr<IOHIDManagerRef>::Adopt(IOHIDManagerCreate(nullptr, kIOHIDOptionsTypeNone));
  IOHIDManagerRegisterInputValueCallback(manager_.get(), Recorder::Callback, &recorder_);
  IOHIDManagerScheduleWithRunLoop(manager_.get(), CFRunLoopGetCurrent(), kCFRunLoopCommonModes);
  ASSERT_EQ(IOHIDManagerOpen(manager_.get(), kIOHIDOptionsTypeNone), kIOReturnSuccess);
  sim::PostHidValue("mouse", {9, 1}, 2);
  sim::PumpMainRunLoop();
  EXPECT_EQ(recorder_.seen.size(), 1u);
}

TEST_F(HidStandIn, DeliversInOrderOnTheMainThreadOnlyWhileItsRunLoopRuns) {
  sim::AddHidDevice("a", {{1, 6}});
  sim::AddHidDevice("b", {{1, 6}});
  ASSERT_EQ(OpenManager(nullptr), kIOReturnSuccess);
  sim::PostHidValue("a", {0xFF, 3}, 1, -5);
  std::thread other([] {
    sim::PostHidValue("b", {0xFF, 3}, 2);
    sim::PostHidValue("a", {7, 4}, 3);
  });
  other.join();
  EXPECT_TRUE(recorder_.seen.empty());  // nothing arrives until the run loop runs
  EXPECT_EQ(sim::PumpMainRunLoop(), 3u);
  ASSERT_EQ(recorder_.seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recorder_.seen[i].integer, static_cast<long>(i + 1));
    EXPECT_TRUE(recorder_.seen[i].onMainThread);
    EXPECT_TRUE(recorder_.seen[i].sender);
    EXPECT_EQ(recorder_.seen[i].context, &recorder_);
  }
  EXPECT_EQ(recorder_.seen[0].result, -5);
  EXPECT_EQ(recorder_.seen[1].result, kIOReturnSuccess);
  EXPECT_EQ(recorder_.seen[2].page, 7u);
  EXPECT_EQ(recorder_.seen[2].usage, 4u);
  EXPECT_FALSE(sim::PostHidValue("nobody", {1, 1}, 1));
}

TEST_F(HidStandIn, NothingArrivesUnlessScheduledInTheModeThatRunsAndOpen) {
  sim::AddHidDevice("keyboard", {{1, 6}});
  auto other = CfPtr<CFStringRef>::Adopt(
      CFStringCreateWithCString(nullptr, "OtherMode", kCFStringEncodingUTF8));
  ASSERT_EQ(OpenManager(nullptr, other.get()), kIOReturnSuccess);
  sim::PostHidValue("keyboard", {0xFF, 3}, 1);
  sim::PumpMainRunLoop();
  EXPECT_TRUE(recorder_.seen.empty());
  sim::PumpMainRunLoop("OtherMode");
  EXPECT_EQ(recorder_.seen.size(), 1u);

  // Created, scheduled, never opened.
  recorder_.seen.clear();
  manager_ = CfPtr<IOHIDManagerRef>::Adopt(IOHIDManagerCreate(nullptr, kIOHIDOptionsTypeNone));
  IOHIDManagerSetDeviceMatchingMultiple(manager_.get(), nullptr);
  IOHIDManagerRegisterInputValueCallback(manager_.get(), Recorder::Callback, &recorder_);
  IOHIDManagerScheduleWithRunLoop(manager_.get(), CFRunLoopGetCurrent(), kCFRunLoopCommonModes);
  sim::PostHidValue("keyboard", {0xFF, 3}, 1);
  sim::PumpMainRunLoop();
  EXPECT_TRUE(recorder_.seen.empty());
}

TEST_F(HidStandIn, OpenAndCreateFailOnDemand) {
  sim::AddHidDevice("keyboard", {{1, 6}});
  for (IOReturn result : {-1, INT32_MIN, kIOReturnNotPermitted}) {
    sim::SetHidOpenResult(result);
    EXPECT_EQ(OpenManager(nullptr), result);
    sim::PostHidValue("keyboard", {0xFF, 3}, 1);
    sim::PumpMainRunLoop();
    EXPECT_TRUE(recorder_.seen.empty());
  }
  sim::SetHidManagerCreateFails(true);
  EXPECT_EQ(IOHIDManagerCreate(nullptr, kIOHIDOptionsTypeNone), nullptr);
  sim::SetHidManagerCreateFails(false);
}

TEST_F(HidStandIn, APluggedInDeviceIsTakenWhenItMatches) {
  std::vector<CfPtr<CFDictionaryRef>> keyboards;
  keyboards.push_back(Criteria({{"DeviceUsagePage", 1}, {"DeviceUsage", 6}}));
  ASSERT_EQ(OpenManager(Matching(keyboards).get()), kIOReturnSuccess);
  EXPECT_TRUE(sim::AddHidDevice("late", {{1, 6}}));
  EXPECT_TRUE(sim::AddHidDevice("lateMouse", {{1, 2}}));
  EXPECT_FALSE(sim::AddHidDevice("late", {{1, 2}}));
  sim::PostHidValue("late", {0xFF, 3}, 1);
  sim::PostHidValue("lateMouse", {0xFF, 3}, 2);
  sim::PumpMainRunLoop();
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].integer, 1);
}

TEST_F(HidStandIn, ValuesAreCountedAndOnlyBorrowedByTheCallback) {
  sim::AddHidDevice("keyboard", {{1, 6}});
  ASSERT_EQ(OpenManager(nullptr), kIOReturnSuccess);
  std::size_t before = sim::LiveObjectCount();
  sim::PostHidValue("keyboard", {0xFF, 3}, 1);
  sim::PumpMainRunLoop();
  // The value and the element it came from were alive in the callback; the value is gone after.
  EXPECT_EQ(recorder_.liveDuringCallback, before + 2);
  EXPECT_EQ(sim::LiveObjectCount(), before + 1);
  std::size_t delivered = sim::HidValuesDelivered();

  recorder_.releaseValue = true;
  sim::PostHidValue("keyboard", {0xFF, 3}, 0);
  sim::PumpMainRunLoop();
  EXPECT_EQ(sim::HidValuesDelivered(), delivered + 1);
  auto faults = sim::Faults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("double release of IOHIDValue"), std::string::npos) << faults[0];
  sim::ClearFaults();

  // An element released by the callback is caught the next time its device reports.
  recorder_.releaseValue = false;
  recorder_.releaseElement = true;
  sim::PostHidValue("keyboard", {0xFF, 3}, 1);
  sim::PumpMainRunLoop();
  recorder_.releaseElement = false;
  sim::PostHidValue("keyboard", {0xFF, 3}, 0);
  sim::PumpMainRunLoop();
  faults = sim::Faults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("use after release of IOHIDElement"), std::string::npos) << faults[0];
  sim::ClearFaults();
}

TEST_F(HidStandIn, ReleasingTheManagerDropsWhatItHadQueued) {
  sim::AddHidDevice("keyboard", {{1, 6}});
  ASSERT_EQ(OpenManager(nullptr), kIOReturnSuccess);
  sim::PostHidValue("keyboard", {0xFF, 3}, 1);
  manager_.reset();
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  EXPECT_TRUE(recorder_.seen.empty());
}

}  // namespace

