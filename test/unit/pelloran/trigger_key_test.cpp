// The key pelloran watches: the names its command line takes, and which input values each key's
// state follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "fn_state.h"
#include "trigger_key.h"

namespace {

using pelloran::TriggerKey;

struct Usage {
  uint32_t page;
  uint32_t usage;
};

// Each key's own values, and the values of every other key, which it must not take.
struct KeyCase {
  const char* name;
  TriggerKey key;
  std::vector<Usage> own;
};

const KeyCase kKeys[] = {
    {"fn", TriggerKey::kFn, {{0xFF, 3}, {0xFF01, 3}}},
    {"right-option", TriggerKey::kRightOption, {{0x07, 0xE6}}},
    {"right-command", TriggerKey::kRightCommand, {{0x07, 0xE7}}},
    {"right-control", TriggerKey::kRightControl, {{0x07, 0xE4}}},
    {"dictation", TriggerKey::kDictation, {{0x0C, 0xCF}}},
    {"globe", TriggerKey::kGlobe, {{0x0C, 0x29D}}},
};

// Neighbours that share a page or a usage number with some key: left Option (0xE2), left
// Command (0xE3), left Control (0xE0), the keyboard page's own 3, Play/Pause (0xCD), Fn's usage on
// the consumer page.
const Usage kNobodys[] = {{0x07, 0xE2}, {0x07, 0xE3}, {0x07, 0xE0}, {0x07, 3},
                          {0x0C, 0xCD}, {0x0C, 3},    {0xFF, 0xE6}, {0x01, 0xE6}};

TEST(TriggerKey, EachKeyTakesItsOwnUsagesAndNoOther) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.name);
    TriggerKey parsed = TriggerKey::kFn;
    ASSERT_TRUE(pelloran::parseTriggerKey(c.name, &parsed));
    EXPECT_EQ(parsed, c.key);
    for (const KeyCase& other : kKeys) {
      for (const Usage& u : other.own) {
        EXPECT_EQ(pelloran::isTriggerUsage(c.key, u.page, u.usage), &other == &c)
            << other.name << " " << u.page << ":" << u.usage;
      }
    }
    for (const Usage& u : kNobodys) EXPECT_FALSE(pelloran::isTriggerUsage(c.key, u.page, u.usage));
    EXPECT_EQ(pelloran::onConsumerPage(c.key), c.own[0].page == 0x0C);
  }
}

TEST(TriggerKey, CommandLine) {
  struct Case {
    std::vector<const char*> arguments;  // after the program's name
    bool accepted;
    TriggerKey key;
  };
  const Case cases[] = {
      {{}, true, TriggerKey::kFn},
      {{"--key", "fn"}, true, TriggerKey::kFn},
      {{"--key", "right-option"}, true, TriggerKey::kRightOption},
      {{"--key", "globe"}, true, TriggerKey::kGlobe},
      {{"--key", "dictation"}, true, TriggerKey::kDictation},
      // Names are exact: no other case, spelling or padding, no empty name.
      {{"--key", "Fn"}, false, TriggerKey::kFn},
      {{"--key", "right_option"}, false, TriggerKey::kFn},
      {{"--key", "globe "}, false, TriggerKey::kFn},
      {{"--key", ""}, false, TriggerKey::kFn},
      {{"--key", "\xff"}, false, TriggerKey::kFn},
      // Anything but one "--key NAME" is refused.
      {{"--key"}, false, TriggerKey::kFn},
      {{"--key=fn"}, false, TriggerKey::kFn},
      {{"fn"}, false, TriggerKey::kFn},
      {{"--key", "fn", "--key", "globe"}, false, TriggerKey::kFn},
      {{"--key", "fn", "extra"}, false, TriggerKey::kFn},
      {{"-k", "fn"}, false, TriggerKey::kFn},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"pelloran"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string trace;
    for (const char* each : c.arguments) trace += std::string(each) + " ";
    SCOPED_TRACE(trace);
    TriggerKey key = TriggerKey::kRightControl;
    std::string error;
    bool accepted =
        pelloran::parseCommandLine(static_cast<int>(argv.size()), argv.data(), &key, &error);
    EXPECT_EQ(accepted, c.accepted);
    if (accepted) {
      EXPECT_EQ(key, c.key);
      EXPECT_TRUE(error.empty());
    } else {
      // The message names the keys there are, and never echoes what it was given.
      EXPECT_NE(error.find("right-option, right-command, right-control, dictation or globe"),
                std::string::npos);
      EXPECT_EQ(error.find('\xff'), std::string::npos);
    }
  }
}

TEST(TriggerKey, TheStateFollowsTheWatchedKeyOnly) {
  const int device = 0;
  pelloran::watchedKey = TriggerKey::kRightOption;
  pelloran::previousFnState = false;
  pelloran::fnPressingDevice = nullptr;
  EXPECT_EQ(pelloran::fnStateChange(0xFF, 3, 1, &device), nullptr) << "Fn is just a key now";
  EXPECT_STREQ(pelloran::fnStateChange(0x07, 0xE6, 1, &device), "fnDown");
  EXPECT_EQ(pelloran::fnStateChange(0x07, 0xE2, 0, &device), nullptr) << "left Option";
  EXPECT_STREQ(pelloran::fnDeviceRemoved(&device), "fnUp");
  EXPECT_STREQ(pelloran::fnStateChange(0x07, 0xE6, 1, &device), "fnDown");
  EXPECT_STREQ(pelloran::fnStateChange(0x07, 0xE6, 0, &device), "fnUp");
  pelloran::watchedKey = TriggerKey::kFn;
}

}  // namespace
