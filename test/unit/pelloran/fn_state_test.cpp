// The Fn decision: which input values change the one Fn state, and which line each change gives.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fn_state.h"

namespace {

using pelloran::fnStateChange;
using pelloran::previousFnState;

constexpr uint32_t kFnPage = 0xFF;
constexpr uint32_t kFnUsage = 3;

struct Value {
  uint32_t page;
  uint32_t usage;
  long integer;
};

Value fn(long integer) { return {kFnPage, kFnUsage, integer}; }

// Runs values from a released start and gives the lines they produce, "-" for none.
std::vector<std::string> run(const std::vector<Value>& values) {
  previousFnState = false;
  std::vector<std::string> lines;
  for (const Value& value : values) {
    const char* name = fnStateChange(value.page, value.usage, value.integer);
    lines.push_back(name != nullptr ? name : "-");
  }
  return lines;
}

TEST(FnState, StateTable) {
  struct Case {
    bool previous;
    long integer;
    bool next;
    const char* line;
  };
  const Case cases[] = {
      {false, 1, true, "fnDown"},        {false, 0, false, nullptr},
      {true, 0, false, "fnUp"},          {true, 1, true, nullptr},
      {false, -1, true, "fnDown"},       {false, 2, true, "fnDown"},
      {true, -1, true, nullptr},         {false, LONG_MIN, true, "fnDown"},
      {false, LONG_MAX, true, "fnDown"}, {true, LONG_MIN, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "previous " << c.previous << ", value " << c.integer);
    previousFnState = c.previous;
    const char* line = fnStateChange(kFnPage, kFnUsage, c.integer);
    EXPECT_EQ(previousFnState, c.next);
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
    std::vector<Value> values;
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
      // Two keyboards share the one state: down on the first, down on the second, up on the
      // second, up on the first.
      {"two keyboards overlapping", {fn(1), fn(1), fn(0), fn(0)}, {"fnDown", "-", "fnUp", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(run(c.values), c.lines);
  }
}

TEST(FnState, OtherElementsChangeNothing) {
  const Value others[] = {
      {kFnPage, 4, 1},                              // another top-case usage
      {kFnPage, 0, 1},       {kFnPage, 0x103, 1},   // usage 3 in the low byte only
      {7, kFnUsage, 1},                             // usage 3 on the keyboard page
      {1, kFnUsage, 1},      {0x1FF, kFnUsage, 1},  // page 0xFF in the low byte only
      {0xFF00, kFnUsage, 1}, {0xFFFFFFFF, 0xFFFFFFFF, 1},
  };
  for (const Value& other : others) {
    SCOPED_TRACE(testing::Message() << "page " << other.page << " usage " << other.usage);
    for (bool state : {false, true}) {
      for (long integer : {0L, 1L}) {
        previousFnState = state;
        EXPECT_EQ(fnStateChange(other.page, other.usage, integer), nullptr);
        EXPECT_EQ(previousFnState, state);
      }
    }
  }
  // Between Fn values they are invisible.
  EXPECT_EQ(run({fn(1), {kFnPage, 4, 0}, {7, kFnUsage, 0}, fn(0)}),
            (std::vector<std::string>{"fnDown", "-", "-", "fnUp"}));
}

}  // namespace
