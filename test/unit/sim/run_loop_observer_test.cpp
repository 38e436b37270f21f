// Run loop observers of the stand-in, told of each run's stages where CFRunLoop.c tells them:
// Entry and Exit around a run of a mode that has something to serve, BeforeTimers and
// BeforeSources at each iteration, one accessibility notification (one mach message) served per
// iteration, and BeforeWaiting only where the run would really wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "platform/core_foundation.h"
#include "sim/desktop.h"
#include "sim/objects.h"
#include "sim/run_loop.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;
using Strings = std::vector<std::string>;

// What the observers saw, as letters: E(ntry) T(imers) S(ources) W(aiting) A(fter) X (exit), and
// N for each notification served.
std::string g_seen;

char LetterOf(CFRunLoopActivity activity) {
  switch (activity) {
    case kCFRunLoopEntry:
      return 'E';
    case kCFRunLoopBeforeTimers:
      return 'T';
    case kCFRunLoopBeforeSources:
      return 'S';
    case kCFRunLoopBeforeWaiting:
      return 'W';
    case kCFRunLoopAfterWaiting:
      return 'A';
    case kCFRunLoopExit:
      return 'X';
    default:
      return '?';
  }
}

void Record(CFRunLoopObserverRef, CFRunLoopActivity activity, void*) {
  g_seen += LetterOf(activity);
}
void RecordNotification(AXObserverRef, AXUIElementRef, CFStringRef, void*) { g_seen += 'N'; }

int g_released = 0;
const void* Keep(const void* info) { return info; }
void GiveBack(const void*) { ++g_released; }

class RunLoopObserver : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    g_seen.clear();
    g_released = 0;
    sim::Application app;
    app.pid = 7;
    ASSERT_TRUE(sim::AddApplication(app));
    field_ = sim::AddElement(7, ElementValue::Text(u"hello"));
    ASSERT_TRUE(sim::SetFocusedElement(7, field_, false));
    app_ = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
    ASSERT_EQ(AXObserverCreate(7, RecordNotification, ax_.out()), kAXErrorSuccess);
    ASSERT_EQ(AXObserverAddNotification(ax_.get(), app_.get(), CFSTR("AXValueChanged"), nullptr),
              kAXErrorSuccess);
    CFRunLoopAddSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(ax_.get()),
                       kCFRunLoopDefaultMode);
  }
  void TearDown() override {
    CFRunLoopRemoveSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(ax_.get()),
                          kCFRunLoopDefaultMode);
    ax_.reset();
    app_.reset();
    sim::PumpMainRunLoop();
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings());
    EXPECT_EQ(sim::Faults(), Strings());
  }

  static CfPtr<CFRunLoopObserverRef> Observe(CFOptionFlags activities, CFStringRef mode,
                                             bool repeats = true, CFIndex order = 0,
                                             CFRunLoopObserverCallBack callout = Record) {
    CFRunLoopObserverContext context{0, &g_seen, Keep, GiveBack, nullptr};
    auto observer = CfPtr<CFRunLoopObserverRef>::Adopt(CFRunLoopObserverCreate(
        kCFAllocatorDefault, activities, repeats, order, callout, &context));
    CFRunLoopAddObserver(CFRunLoopGetMain(), observer.get(), mode);
    return observer;
  }

  void Change(int times) {
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(sim::SetElementValue(field_, ElementValue::Text(u"typed")));
    }
  }

  int field_ = 0;
  CfPtr<AXUIElementRef> app_;
  CfPtr<AXObserverRef> ax_;
};

TEST_F(RunLoopObserver, StagesOfEachKindOfRun) {
  const struct {
    const char* description;
    int notifications;
    CFTimeInterval seconds;
    bool returnAfterSourceHandled;
    CFRunLoopRunResult result;
    std::string seen;
  } cases[] = {
      // One notification per iteration; a zero timeout polls, so no stage of waiting comes.
      {"a poll", 3, 0, false, kCFRunLoopRunTimedOut, "ETSNTSNTSNTSX"},
      {"a poll that returns after a source", 3, 0, true, kCFRunLoopRunHandledSource, "ETSNX"},
      {"a poll with nothing ready", 0, 0, false, kCFRunLoopRunTimedOut, "ETSX"},
      // A run with a timeout and nothing ready waits, telling before and after.
      {"a run that waits", 0, 0.25, false, kCFRunLoopRunTimedOut, "ETSWAX"},
      {"a run that waits after a source", 1, 0.25, false, kCFRunLoopRunTimedOut, "ETSNTSWAX"},
  };
  CfPtr<CFRunLoopObserverRef> observer = Observe(kCFRunLoopAllActivities, kCFRunLoopCommonModes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Change(c.notifications);
    g_seen.clear();
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, c.seconds, c.returnAfterSourceHandled),
              c.result);
    EXPECT_EQ(g_seen, c.seen);
    sim::PumpMainRunLoop();
  }
  // The host's own pass runs everything ready and ends where its loop would go to sleep.
  Change(2);
  g_seen.clear();
  EXPECT_EQ(sim::PumpMainRunLoop(), 2u);
  EXPECT_EQ(g_seen, "ETSNTSNTSWX");
  CFRunLoopRemoveObserver(CFRunLoopGetMain(), observer.get(), kCFRunLoopCommonModes);
  EXPECT_FALSE(
      CFRunLoopContainsObserver(CFRunLoopGetMain(), observer.get(), kCFRunLoopCommonModes));
  g_seen.clear();
  sim::PumpMainRunLoop();
  EXPECT_EQ(g_seen, "");
}

// Observers are told only the activities they asked for, in the modes they were added for (the
// common modes include AppKit's tracking mode on the main thread), and a mode with nothing to
// serve is not run at all, so that its observers hear nothing.
TEST_F(RunLoopObserver, ActivitiesAndModes) {
  CfPtr<CFRunLoopObserverRef> common =
      Observe(kCFRunLoopBeforeWaiting | kCFRunLoopExit, kCFRunLoopCommonModes);
  EXPECT_TRUE(CFRunLoopContainsObserver(CFRunLoopGetMain(), common.get(), kCFRunLoopCommonModes));
  EXPECT_FALSE(CFRunLoopContainsObserver(CFRunLoopGetMain(), common.get(), kCFRunLoopDefaultMode));
  sim::PumpMainRunLoop();
  EXPECT_EQ(g_seen, "WX");
  g_seen.clear();
  sim::PumpMainRunLoop("NSEventTrackingRunLoopMode");
  EXPECT_EQ(g_seen, "WX");
  g_seen.clear();
  sim::PumpMainRunLoop("AXOtherMode");
  EXPECT_EQ(g_seen, "");
  CFRunLoopObserverInvalidate(common.get());
  EXPECT_EQ(g_released, 1);

  CfPtr<CFRunLoopObserverRef> only = Observe(kCFRunLoopExit, kCFRunLoopDefaultMode);
  g_seen.clear();
  sim::PumpMainRunLoop("NSEventTrackingRunLoopMode");
  EXPECT_EQ(g_seen, "");
  sim::PumpMainRunLoop();
  EXPECT_EQ(g_seen, "X");
  CFRunLoopObserverInvalidate(only.get());
}

void First(CFRunLoopObserverRef, CFRunLoopActivity, void*) { g_seen += '1'; }
void Second(CFRunLoopObserverRef, CFRunLoopActivity, void*) { g_seen += '2'; }

// Observers go by their order; one that does not repeat is told once and is then invalid, its
// information given back; an invalidated one is never added again.
TEST_F(RunLoopObserver, OrderRepeatsAndInvalidation) {
  CfPtr<CFRunLoopObserverRef> second =
      Observe(kCFRunLoopExit, kCFRunLoopCommonModes, true, 2, Second);
  CfPtr<CFRunLoopObserverRef> once =
      Observe(kCFRunLoopExit, kCFRunLoopCommonModes, false, 1, First);
  sim::PumpMainRunLoop();
  sim::PumpMainRunLoop();
  EXPECT_EQ(g_seen, "122");
  EXPECT_EQ(g_released, 1);
  EXPECT_FALSE(CFRunLoopContainsObserver(CFRunLoopGetMain(), once.get(), kCFRunLoopCommonModes));
  CFRunLoopAddObserver(CFRunLoopGetMain(), once.get(), kCFRunLoopCommonModes);
  EXPECT_FALSE(CFRunLoopContainsObserver(CFRunLoopGetMain(), once.get(), kCFRunLoopCommonModes));
  CFRunLoopObserverInvalidate(second.get());
  EXPECT_EQ(g_released, 2);
  once.reset();
  second.reset();
  EXPECT_EQ(g_released, 2);
}

}  // namespace
