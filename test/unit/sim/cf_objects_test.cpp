// The stand-in's ownership accounting and run loop, which every other test relies on.
#include <gtest/gtest.h>

#include <thread>

#include "platform/cf_ptr.h"
#include "sim/objects.h"
#include "sim/run_loop.h"

namespace {

class CfObjects : public ::testing::Test {
 protected:
  void SetUp() override { sim::ClearFaults(); }
  void TearDown() override { EXPECT_EQ(sim::LiveObjectCount(), 0u); }
};

TEST_F(CfObjects, CountsObjectsUntilTheirLastRelease) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, "h\xC3\xA9llo", kCFStringEncodingUTF8);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(CFStringGetLength(string), 5);
  const void* values[] = {string};
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 1, &kCFTypeArrayCallBacks);
  CFRelease(string);
  EXPECT_EQ(sim::LiveObjectCount(), 2u);  // the array keeps the string alive
  CFRelease(array);
  EXPECT_TRUE(sim::Faults().empty());
}

TEST_F(CfObjects, DetectsDoubleReleaseAndUseAfterRelease) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, "x", kCFStringEncodingUTF8);
  CFRelease(string);
  CFRelease(string);
  CFStringGetLength(string);
  auto faults = sim::Faults();
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("double release"), std::string::npos);
  EXPECT_NE(faults[1].find("use after release"), std::string::npos);
}

TEST_F(CfObjects, ConstantsAreNeverCounted) {
  EXPECT_EQ(CFSTR("AXValue"), CFSTR("AXValue"));
  EXPECT_EQ(CFGetTypeID(kCFRunLoopDefaultMode), CFStringGetTypeID());
  EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
  CFRelease(CFSTR("AXValue"));
  EXPECT_TRUE(sim::Faults().empty());
}

TEST_F(CfObjects, GetCStringNeedsRoomForTheTerminatorAndRejectsLoneSurrogates) {
  const UniChar units[] = {'a', 0xD83D, 0xDE00};
  auto pair = platform::CfPtr<CFStringRef>::Adopt(CFStringCreateWithCharacters(nullptr, units, 3));
  char buffer[8];
  EXPECT_FALSE(CFStringGetCString(pair.get(), buffer, 5, kCFStringEncodingUTF8));
  EXPECT_TRUE(CFStringGetCString(pair.get(), buffer, 6, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "a\xF0\x9F\x98\x80");
  auto lone = platform::CfPtr<CFStringRef>::Adopt(CFStringCreateWithCharacters(nullptr, units, 2));
  EXPECT_FALSE(CFStringGetCString(lone.get(), buffer, 8, kCFStringEncodingUTF8));
}

TEST_F(CfObjects, DictionaryLooksUpByValue) {
  int32_t page = 255;
  auto number = platform::CfPtr<CFNumberRef>::Adopt(
      CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &page));
  const void* keys[] = {CFSTR("DeviceUsagePage")};
  const void* values[] = {number.get()};
  auto dictionary = platform::CfPtr<CFDictionaryRef>::Adopt(
      CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                         &kCFTypeDictionaryValueCallBacks));
  auto key = platform::CfPtr<CFStringRef>::Adopt(
      CFStringCreateWithCString(nullptr, "DeviceUsagePage", kCFStringEncodingUTF8));
  auto found = static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary.get(), key.get()));
  int64_t read = 0;
  ASSERT_TRUE(CFNumberGetValue(found, kCFNumberSInt64Type, &read));
  EXPECT_EQ(read, 255);
}

TEST_F(CfObjects, RunLoopWithoutSourcesFinishesAtOnce) {
  EXPECT_TRUE(sim::IsMainThread());
  // The main run loop always serves the main operation queue, so it only times out.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunTimedOut);
  std::thread([] {
    EXPECT_FALSE(sim::IsMainThread());
    EXPECT_NE(CFRunLoopGetCurrent(), CFRunLoopGetMain());
    CFRunLoopRun();  // nothing to serve: returns
  }).join();
}

}  // namespace
