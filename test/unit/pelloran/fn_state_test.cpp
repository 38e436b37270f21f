// The Fn decision: which input values and which device removals change the one Fn state, and
// which line each change gives.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fn_state.h"

namespace {

using pelloran::fnDeviceRemoved;
using pelloran::fnPressingDevice;
using pelloran::fnStateChange;
using pelloran::previousFnState;

// Fn's element on each of Apple's two vendor pages: the top case, and the vendor keyboard.
constexpr uint32_t kTopCasePage = 0xFF;
constexpr uint32_t kVendorKeyboardPage = 0xFF01;
constexpr uint32_t kFnUsage = 3;

// Two keyboards, told apart by address only, as the decision tells devices apart.
const int keyboards[2] = {};
const void* const first = &keyboards[0];
const void* const second = &keyboards[1];

// One step: an input value from a device, or the removal of a device.
struct Step {
  bool removal;
  const void* device;
  uint32_t page;
  uint32_t usage;
  long integer;
};

Step fn(long integer, const void* device = first, uint32_t page = kTopCasePage) {
  return {false, device, page, kFnUsage, integer};
}
Step vendorFn(long integer, const void* device = first) {
  return fn(integer, device, kVendorKeyboardPage);
}
Step removed(const void* device) { return {true, device, 0, 0, 0}; }

// Runs steps from a released start and gives the lines they produce, "-" for none.
std::vector<std::string> run(const std::vector<Step>& steps) {
  previousFnState = false;
  fnPressingDevice = nullptr;
  std::vector<std::string> lines;
  for (const Step& step : steps) {
    const char* name = step.removal
                           ? fnDeviceRemoved(step.device)
                           : fnStateChange(step.page, step.usage, step.integer, step.device);
    lines.push_back(name != nullptr ? name : "-");
  }
  return lines;
}

TEST(FnState, StateTable) {
  struct Case {
    uint32_t page;
    bool previous;
    long integer;
    bool next;
    const char* line;
  };
  std::vector<Case> cases;
  // Both pages drive the one state alike.
  for (uint32_t page : {kTopCasePage, kVendorKeyboardPage}) {
    const Case onPage[] = {
        {page, false, 1, true, "fnDown"},        {page, false, 0, false, nullptr},
        {page, true, 0, false, "fnUp"},          {page, true, 1, true, nullptr},
        {page, false, -1, true, "fnDown"},       {page, false, 2, true, "fnDown"},
        {page, true, -1, true, nullptr},         {page, false, LONG_MIN, true, "fnDown"},
        {page, false, LONG_MAX, true, "fnDown"}, {page, true, LONG_MIN, true, nullptr},
    };
    cases.insert(cases.end(), std::begin(onPage), std::end(onPage));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "page " << c.page << ", previous " << c.previous << ", value " << c.integer);
    previousFnState = c.previous;
    fnPressingDevice = c.previous ? second : nullptr;
    const char* line = fnStateChange(c.page, kFnUsage, c.integer, first);
    EXPECT_EQ(previousFnState, c.next);
    // The device of a pressed value holds Fn from then on; a release leaves no one holding it.
    EXPECT_EQ(fnPressingDevice, c.next ? first : nullptr);
    if (c.line == nullptr) {
      EXPECT_EQ(line, nullptr);
    } else {
      ASSERT_NE(line, nullptr);
      EXPECT_STREQ(line, c.line);
    }
  }
}

TEST(FnState, Sequences) {
  struct Case {
    const char* description;
    std::vector<Step> steps;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"presses and releases alternate",
       {fn(1), fn(0), fn(1), fn(0)},
       {"fnDown", "fnUp", "fnDown", "fnUp"}},
      {"a release first writes nothing", {fn(0), fn(0), fn(1)}, {"-", "-", "fnDown"}},
      {"a repeated press writes once", {fn(1), fn(1)}, {"fnDown", "-"}},
      {"any non-zero value is pressed",
       {fn(1), fn(2), fn(-1), fn(0)},
       {"fnDown", "-", "-", "fnUp"}},
      {"the vendor keyboard page alone",
       {vendorFn(1), vendorFn(1), vendorFn(0), vendorFn(0)},
       {"fnDown", "-", "fnUp", "-"}},
      {"the two pages share the state",
       {fn(1), vendorFn(1), vendorFn(0), fn(0)},
       {"fnDown", "-", "fnUp", "-"}},
      // Two keyboards share the one state: down on the first, down on the second, up on the
      // second, up on the first.
      {"two keyboards overlapping",
       {fn(1, first), fn(1, second), fn(0, second), fn(0, first)},
       {"fnDown", "-", "fnUp", "-"}},
      {"one keyboard on each page overlapping",
       {fn(1, first), vendorFn(1, second), fn(0, first), vendorFn(0, second)},
       {"fnDown", "-", "fnUp", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(run(c.steps), c.lines);
  }
}

TEST(FnState, ARemovedDeviceEndsThePressOnlyWhenItHeldFn) {
  struct Case {
    const char* description;
    std::vector<Step> steps;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"unplugged while holding Fn", {fn(1), removed(first)}, {"fnDown", "fnUp"}},
      {"unplugged while holding Fn on the vendor keyboard page",
       {vendorFn(1), removed(first)},
       {"fnDown", "fnUp"}},
      {"the press is over then: a release later writes nothing",
       {fn(1), removed(first), fn(0, second), fn(1, second)},
       {"fnDown", "fnUp", "-", "fnDown"}},
      {"unplugged after the release", {fn(1), fn(0), removed(first)}, {"fnDown", "fnUp", "-"}},
      {"unplugged without ever pressing", {removed(first), fn(1)}, {"-", "fnDown"}},
      {"another keyboard unplugged while the first holds Fn",
       {fn(1, first), removed(second), fn(0, first)},
       {"fnDown", "-", "fnUp"}},
      {"removed twice", {fn(1), removed(first), removed(first)}, {"fnDown", "fnUp", "-"}},
      // With two keyboards pressing together, the later press holds Fn: its removal ends the
      // press, the other's changes nothing.
      {"overlapping: the later presser unplugged",
       {fn(1, first), fn(1, second), removed(second), fn(0, first)},
       {"fnDown", "-", "fnUp", "-"}},
      {"overlapping: the earlier presser unplugged",
       {fn(1, first), fn(1, second), removed(first), fn(0, second)},
       {"fnDown", "-", "-", "fnUp"}},
      {"released by the other keyboard, then the presser unplugged",
       {fn(1, first), fn(0, second), removed(first)},
       {"fnDown", "fnUp", "-"}},
      {"a device unknown to the state", {fn(1, first), removed(nullptr)}, {"fnDown", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(run(c.steps), c.lines);
  }
}

TEST(FnState, OtherElementsChangeNothing) {
  const Step others[] = {
      {false, first, kTopCasePage, 4, 1},         // another top-case usage
      {false, first, kTopCasePage, 0, 1},         //
      {false, first, kTopCasePage, 0x103, 1},     // usage 3 in the low byte only
      {false, first, kVendorKeyboardPage, 4, 1},  // another vendor keyboard usage
      {false, first, kVendorKeyboardPage, 1, 1},  //
      {false, first, 7, kFnUsage, 1},             // usage 3 on the keyboard page
      {false, first, 1, kFnUsage, 1},             //
      {false, first, 0x1FF, kFnUsage, 1},         // page 0xFF in the low byte only
      {false, first, 0xFF00, kFnUsage, 1},        // Apple's other vendor pages
      {false, first, 0xFF02, kFnUsage, 1},        //
      {false, first, 0x1FF01, kFnUsage, 1},       // page 0xFF01 in the low half only
      {false, first, 0xFFFFFFFF, 0xFFFFFFFF, 1},
  };
  for (const Step& other : others) {
    SCOPED_TRACE(testing::Message() << "page " << other.page << " usage " << other.usage);
    for (bool state : {false, true}) {
      for (long integer : {0L, 1L}) {
        previousFnState = state;
        fnPressingDevice = state ? second : nullptr;
        EXPECT_EQ(fnStateChange(other.page, other.usage, integer, first), nullptr);
        EXPECT_EQ(previousFnState, state);
        EXPECT_EQ(fnPressingDevice, state ? second : nullptr);
      }
    }
  }
  // Between Fn values they are invisible.
  EXPECT_EQ(run({fn(1),
                 {false, first, kTopCasePage, 4, 0},
                 {false, first, 7, kFnUsage, 0},
                 {false, first, kVendorKeyboardPage, 4, 0},
                 fn(0)}),
            (std::vector<std::string>{"fnDown", "-", "-", "-", "fnUp"}));
}

}  // namespace
