// Run loop timers of the stand-in: they fire by its virtual clock, only in the modes they are
// scheduled in, once per firing however late, and never after their invalidation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core_foundation.h"
#include "sim/desktop.h"
#include "sim/objects.h"
#include "sim/run_loop.h"

namespace {

int g_fired = 0;
void Count(CFRunLoopTimerRef, void* info) {
  ++g_fired;
  EXPECT_EQ(info, &g_fired);
}

class RunLoopTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    g_fired = 0;
  }
  void TearDown() override {
    EXPECT_EQ(sim::LiveObjectDescriptions(), std::vector<std::string>());
    EXPECT_EQ(sim::Faults(), std::vector<std::string>());
  }
  static CFRunLoopTimerRef Make(double delay, double interval) {
    CFRunLoopTimerContext context{0, &g_fired, nullptr, nullptr, nullptr};
    return CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + delay, interval,
                                0, 0, Count, &context);
  }
};

TEST_F(RunLoopTimer, ARepeatingTimerFiresByTheClockInItsModesUntilInvalidated) {
  CFRunLoopTimerRef timer = Make(1, 1);
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes);
  EXPECT_TRUE(CFRunLoopContainsTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes));
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  sim::AdvanceClock(0.5);
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  sim::AdvanceClock(0.5);
  EXPECT_EQ(sim::PumpMainRunLoop("AXOtherMode"), 0u);
  EXPECT_EQ(sim::PumpMainRunLoop("NSEventTrackingRunLoopMode"), 1u);
  EXPECT_EQ(g_fired, 1);
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  // Late by several intervals, it fires once.
  sim::AdvanceClock(3.5);
  EXPECT_EQ(sim::PumpMainRunLoop(), 1u);
  EXPECT_EQ(g_fired, 2);
  sim::AdvanceClock(0.5);
  EXPECT_EQ(sim::PumpMainRunLoop(), 1u);
  CFRunLoopTimerInvalidate(timer);
  EXPECT_FALSE(CFRunLoopContainsTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes));
  sim::AdvanceClock(5);
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  EXPECT_EQ(g_fired, 3);
  // Invalidated, it is never scheduled again.
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes);
  EXPECT_FALSE(CFRunLoopContainsTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes));
  CFRelease(timer);
}

TEST_F(RunLoopTimer, AOneShotTimerFiresOnceAndLeavesTheRunLoop) {
  CFRunLoopTimerRef timer = Make(0.25, 0);
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, kCFRunLoopDefaultMode);
  // The run loop holds the timer: released here, it still fires.
  CFRelease(timer);
  sim::AdvanceClock(0.25);
  EXPECT_EQ(sim::PumpMainRunLoop(), 1u);
  sim::AdvanceClock(1);
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  EXPECT_EQ(g_fired, 1);
}

}  // namespace
