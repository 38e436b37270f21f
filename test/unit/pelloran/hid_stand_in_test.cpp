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
  void* sender;
  void* context;
};

// A removal as the removal callback heard it.
struct Removal {
  IOReturn result;
  void* sender;
  IOHIDDeviceRef device;
  bool deviceAlive;  // the device is still a valid object in the callback
  bool onMainThread;
  std::size_t valuesBefore;  // values the value callback had seen by then
};

struct Recorder {
  std::vector<Seen> seen;
  std::vector<Removal> removals;
  bool releaseValue = false;
  bool releaseElement = false;
  std::size_t liveDuringCallback = 0;

  static void Callback(void* context, IOReturn result, void* sender, IOHIDValueRef value) {
    auto* self = static_cast<Recorder*>(context);
    IOHIDElementRef element = IOHIDValueGetElement(value);
    self->seen.push_back({"", IOHIDElementGetUsagePage(element), IOHIDElementGetUsage(element),
                          IOHIDValueGetIntegerValue(value), result, sim::IsMainThread(), sender,
                          context});
    self->liveDuringCallback = sim::LiveObjectCount();
    if (self->releaseValue) CFRelease(value);
    if (self->releaseElement) CFRelease(element);
  }

  static void RemovalCallback(void* context, IOReturn result, void* sender, IOHIDDeviceRef device) {
    auto* self = static_cast<Recorder*>(context);
    // A device already released would fail this and show as a fault.
    bool alive = CFGetTypeID(device) == IOHIDDeviceGetTypeID();
    self->removals.push_back(
        {result, sender, device, alive, sim::IsMainThread(), self->seen.size()});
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
    IOHIDManagerRegisterDeviceRemovalCallback(manager_.get(), Recorder::RemovalCallback,
                                              &recorder_);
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
    EXPECT_NE(recorder_.seen[i].sender, nullptr);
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

TEST_F(HidStandIn, ASeizedDeviceFailsTheOpenWhileTheOthersOpenAndDeliver) {
  sim::AddHidDevice("remapped", {{1, 6}});
  sim::AddHidDevice("virtual", {{1, 6}});
  sim::AddHidDevice("laptop", {{1, 6}});
  EXPECT_TRUE(sim::SeizeHidDevice("remapped"));
  EXPECT_FALSE(sim::SeizeHidDevice("nobody"));
  EXPECT_EQ(OpenManager(nullptr), kIOReturnExclusiveAccess);
  sim::PostHidValue("virtual", {0xFF, 3}, 1);
  EXPECT_TRUE(sim::PostHidValue("remapped", {0xFF, 3}, 2));  // known, but heard by nobody here
  sim::PostHidValue("laptop", {0xFF, 3}, 3);
  sim::PumpMainRunLoop();
  ASSERT_EQ(recorder_.seen.size(), 2u);
  EXPECT_EQ(recorder_.seen[0].integer, 1);
  EXPECT_EQ(recorder_.seen[1].integer, 3);

  // Seized while open: its values stop there; a seized keyboard plugged in later is taken but
  // says nothing either. Removing the seized device is still reported.
  recorder_.seen.clear();
  sim::PostHidValue("laptop", {0xFF, 3}, 4);
  sim::SeizeHidDevice("laptop");
  sim::PostHidValue("laptop", {0xFF, 3}, 5);
  sim::PumpMainRunLoop();
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].integer, 4);
  EXPECT_TRUE(sim::RemoveHidDevice("remapped"));
  sim::PumpMainRunLoop();
  EXPECT_EQ(recorder_.removals.size(), 1u);

  // Only a device it takes makes the open fail: a seized mouse does not.
  sim::ResetHid();
  sim::AddHidDevice("keyboard", {{1, 6}});
  sim::AddHidDevice("mouse", {{1, 2}});
  sim::SeizeHidDevice("mouse");
  std::vector<CfPtr<CFDictionaryRef>> keyboards;
  keyboards.push_back(Criteria({{"DeviceUsagePage", 1}, {"DeviceUsage", 6}}));
  EXPECT_EQ(OpenManager(Matching(keyboards).get()), kIOReturnSuccess);
  // A refusal of the whole open comes first, seized devices or not.
  sim::SetHidOpenResult(kIOReturnNotPermitted);
  sim::SeizeHidDevice("keyboard");
  EXPECT_EQ(OpenManager(Matching(keyboards).get()), kIOReturnNotPermitted);
}

TEST_F(HidStandIn, ARemovalReachesTheCallbackAfterTheValuesPostedBeforeIt) {
  sim::AddHidDevice("kb", {{1, 6}});
  sim::AddHidDevice("other", {{1, 6}});
  ASSERT_EQ(OpenManager(nullptr), kIOReturnSuccess);
  sim::PostHidValue("kb", {0xFF, 3}, 1);
  std::thread unplug([] { EXPECT_TRUE(sim::RemoveHidDevice("kb")); });
  unplug.join();
  EXPECT_FALSE(sim::RemoveHidDevice("kb"));
  // Gone for values posted after its removal.
  EXPECT_FALSE(sim::PostHidValue("kb", {0xFF, 3}, 0));
  sim::PostHidValue("other", {0xFF, 3}, 2);
  EXPECT_TRUE(recorder_.removals.empty());  // nothing until the run loop runs
  sim::PumpMainRunLoop();

  ASSERT_EQ(recorder_.seen.size(), 2u);
  ASSERT_EQ(recorder_.removals.size(), 1u);
  const Removal& removal = recorder_.removals[0];
  EXPECT_EQ(removal.valuesBefore, 1u);
  EXPECT_EQ(removal.result, kIOReturnSuccess);
  // The manager is the sender; the device is the one that sent the value before, still valid.
  EXPECT_EQ(removal.sender, static_cast<void*>(manager_.get()));
  EXPECT_EQ(static_cast<void*>(removal.device), recorder_.seen[0].sender);
  EXPECT_NE(static_cast<void*>(removal.device), recorder_.seen[1].sender);
  EXPECT_TRUE(removal.deviceAlive);
  EXPECT_TRUE(removal.onMainThread);
  // The device and its element are gone once the manager has heard; the other's stay.
  std::set<std::string> kept;
  for (const std::string& live : sim::LiveObjectDescriptions()) {
    if (live.find("IOHID") == 0) kept.insert(live);
  }
  EXPECT_EQ(kept,
            (std::set<std::string>{"IOHIDDevice other", "IOHIDElement other page 0xff usage 0x3",
                                   "IOHIDManager"}));

  // Plugged in again under the same name: a new device, taken again.
  recorder_.seen.clear();
  EXPECT_TRUE(sim::AddHidDevice("kb", {{1, 6}}));
  sim::PostHidValue("kb", {0xFF, 3}, 3);
  sim::PumpMainRunLoop();
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].integer, 3);
}

TEST_F(HidStandIn, ARemovalReachesOnlyManagersThatTookTheDevice) {
  sim::AddHidDevice("mouse", {{1, 2}});
  std::vector<CfPtr<CFDictionaryRef>> keyboards;
  keyboards.push_back(Criteria({{"DeviceUsagePage", 1}, {"DeviceUsage", 6}}));
  ASSERT_EQ(OpenManager(Matching(keyboards).get()), kIOReturnSuccess);
  sim::RemoveHidDevice("mouse");
  sim::PumpMainRunLoop();
  EXPECT_TRUE(recorder_.removals.empty());

  // Released with a removal still queued: nothing is called, and nothing stays alive.
  sim::AddHidDevice("kb", {{1, 6}});
  sim::RemoveHidDevice("kb");
  manager_.reset();
  sim::PumpMainRunLoop();
  EXPECT_TRUE(recorder_.removals.empty());

  // A manager without a removal callback takes the removal quietly.
  sim::AddHidDevice("kb", {{1, 6}});
  manager_ = CfPtr<IOHIDManagerRef>::Adopt(IOHIDManagerCreate(nullptr, kIOHIDOptionsTypeNone));
  IOHIDManagerSetDeviceMatchingMultiple(manager_.get(), nullptr);
  IOHIDManagerRegisterInputValueCallback(manager_.get(), Recorder::Callback, &recorder_);
  IOHIDManagerScheduleWithRunLoop(manager_.get(), CFRunLoopGetCurrent(), kCFRunLoopCommonModes);
  ASSERT_EQ(IOHIDManagerOpen(manager_.get(), kIOHIDOptionsTypeNone), kIOReturnSuccess);
  sim::RemoveHidDevice("kb");
  sim::PumpMainRunLoop();
  EXPECT_TRUE(recorder_.removals.empty());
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
