// The stand-in's ownership accounting and run loop, which every other test relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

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
  CFStringRef string =
      CFStringCreateWithCString(kCFAllocatorDefault, "h\xC3\xA9llo", kCFStringEncodingUTF8);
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

// ASCII text is kept in eight bits only, as the framework keeps it; other text, Latin-1 included,
// in UTF-16: since macOS 10.9 the framework's eight-bit encoding is ASCII (CFString.c,
// __CFStringComputeEightBitStringEncoding), and it lends eight-bit bytes for Latin-1 only from
// such storage. Every read gives the same units either way.
TEST_F(CfObjects, StringsKeepAsciiTextInEightBitsOnly) {
  using Ptr = platform::CfPtr<CFStringRef>;
  const UniChar ascii[] = {u'C', u'a', u'f', u'e', u' ', 0x7F};
  const UniChar latin1[] = {u'C', u'a', u'f', 0xE9, u' ', 0xFF};
  const UniChar wide[] = {u'C', u'a', u'f', 0xE9, u' ', 0x20AC};
  Ptr eight = Ptr::Adopt(CFStringCreateWithCharacters(nullptr, ascii, 6));
  Ptr accented = Ptr::Adopt(CFStringCreateWithCharacters(nullptr, latin1, 6));
  Ptr sixteen = Ptr::Adopt(CFStringCreateWithCharacters(nullptr, wide, 6));
  Ptr fromUtf8 =
      Ptr::Adopt(CFStringCreateWithCString(nullptr, "Caf\xC3\xA9 \xC3\xBF", kCFStringEncodingUTF8));

  const char* bytes = CFStringGetCStringPtr(eight.get(), kCFStringEncodingISOLatin1);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes), "Cafe \x7F");
  EXPECT_EQ(CFStringGetCharactersPtr(eight.get()), nullptr);
  for (CFStringRef string : {accented.get(), fromUtf8.get()}) {
    EXPECT_EQ(CFStringGetCStringPtr(string, kCFStringEncodingISOLatin1), nullptr);
    ASSERT_NE(CFStringGetCharactersPtr(string), nullptr);
    EXPECT_TRUE(std::equal(latin1, latin1 + 6, CFStringGetCharactersPtr(string)));
  }
  EXPECT_EQ(CFStringGetCStringPtr(sixteen.get(), kCFStringEncodingISOLatin1), nullptr);
  ASSERT_NE(CFStringGetCharactersPtr(sixteen.get()), nullptr);
  EXPECT_EQ(CFStringGetCharactersPtr(sixteen.get())[5], 0x20AC);

  for (CFStringRef string : {eight.get(), sixteen.get()}) {
    const UniChar* expected = string == eight.get() ? ascii : wide;
    EXPECT_EQ(CFStringGetLength(string), 6);
    UniChar units[3] = {};
    CFStringGetCharacters(string, CFRange{3, 3}, units);
    EXPECT_TRUE(std::equal(units, units + 3, expected + 3));
  }
  char utf8[16];
  ASSERT_TRUE(CFStringGetCString(accented.get(), utf8, sizeof utf8, kCFStringEncodingUTF8));
  EXPECT_EQ(std::string(utf8), "Caf\xC3\xA9 \xC3\xBF");

  // Equal by text across the ways of keeping it, a constant over static UTF-16 included.
  Ptr again = Ptr::Adopt(CFStringCreateWithCString(nullptr, "Cafe \x7F", kCFStringEncodingUTF8));
  EXPECT_TRUE(CFEqual(eight.get(), again.get()));
  EXPECT_TRUE(CFEqual(accented.get(), fromUtf8.get()));
  EXPECT_FALSE(CFEqual(eight.get(), accented.get()));
  EXPECT_FALSE(CFEqual(eight.get(), sixteen.get()));
  Ptr mode = Ptr::Adopt(
      CFStringCreateWithCString(nullptr, "kCFRunLoopDefaultMode", kCFStringEncodingUTF8));
  EXPECT_TRUE(CFEqual(mode.get(), kCFRunLoopDefaultMode));
  EXPECT_TRUE(CFEqual(kCFRunLoopDefaultMode, mode.get()));

  // The copy of an immutable string is the string itself, retained.
  Ptr copy = Ptr::Adopt(CFStringCreateCopy(nullptr, eight.get()));
  EXPECT_EQ(copy.get(), eight.get());
  eight.reset();
  EXPECT_EQ(CFStringGetLength(copy.get()), 6);
  EXPECT_EQ(sim::Faults(), std::vector<std::string>());
}

// Long text is checked and narrowed a stretch at a time: a unit beyond ASCII anywhere, at a
// stretch's edge or in a short last stretch, keeps the whole text in UTF-16, and ASCII text comes
// out whole in eight bits.
TEST_F(CfObjects, LongTextIsKeptInEightBitsOnlyWhenEveryUnitIsAscii) {
  using Ptr = platform::CfPtr<CFStringRef>;
  struct Case {
    std::size_t length;
    std::ptrdiff_t wideAt;  // -1: every unit is ASCII
  };
  for (const Case& c : {Case{0, -1}, Case{255, -1}, Case{256, -1}, Case{1000, -1}, Case{1000, 0},
                        Case{1000, 255}, Case{1000, 256}, Case{1000, 999}, Case{513, 512}}) {
    SCOPED_TRACE(std::to_string(c.length) + " units, wide at " + std::to_string(c.wideAt));
    std::vector<UniChar> units(c.length);
    for (std::size_t i = 0; i < c.length; ++i) units[i] = static_cast<UniChar>(0x20 + i % 0x60);
    if (c.wideAt >= 0) units[static_cast<std::size_t>(c.wideAt)] = 0x0080;
    Ptr string = Ptr::Adopt(
        CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(c.length)));
    const char* bytes = CFStringGetCStringPtr(string.get(), kCFStringEncodingISOLatin1);
    const UniChar* wide = CFStringGetCharactersPtr(string.get());
    if (c.wideAt < 0) {
      ASSERT_NE(bytes, nullptr);
      EXPECT_EQ(wide, nullptr);
      EXPECT_EQ(std::char_traits<char>::length(bytes), c.length);
      EXPECT_TRUE(std::equal(units.begin(), units.end(), bytes, [](UniChar unit, char byte) {
        return unit == static_cast<unsigned char>(byte);
      }));
    } else {
      EXPECT_EQ(bytes, nullptr);
      ASSERT_NE(wide, nullptr);
      EXPECT_TRUE(std::equal(units.begin(), units.end(), wide));
    }
  }
}

// A long string is described by its start and its length.
TEST_F(CfObjects, LongStringsAreDescribedByTheirStart) {
  std::u16string text(100, u'a');
  text[63] = 0xD83D;  // the first half of a pair where the description would cut
  text[64] = 0xDE00;
  auto string = platform::CfPtr<CFStringRef>::Adopt(CFStringCreateWithCharacters(
      nullptr, reinterpret_cast<const UniChar*>(text.data()), static_cast<CFIndex>(text.size())));
  EXPECT_EQ(sim::LiveObjectDescriptions(),
            std::vector<std::string>{"CFString \"" + std::string(63, 'a') +
                                     "\xE2\x80\xA6\" (100 units)"});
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
