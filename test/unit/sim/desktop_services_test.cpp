// The workspace and keyboard event stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/autorelease_pool.h"
#include "platform/core_graphics.h"
#include "platform/workspace.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/keyboard_events.h"
#include "sim/objects.h"
#include "sim/run_loop.h"

namespace {

using Strings = std::vector<std::string>;
namespace workspace = platform::workspace;

std::vector<std::string> g_activations;

void OnActivation(const workspace::ActivatedApplication* application) {
  g_activations.push_back(application == nullptr ? std::string("none")
                                                 : std::to_string(application->processIdentifier) +
                                                       " " + application->localizedName);
}

class DesktopServices : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    g_activations.clear();
  }
  void TearDown() override {
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings());
    EXPECT_EQ(sim::Faults(), Strings());
  }
  static void Add(pid_t pid, std::u16string name, std::u16string bundle, bool accepts = true) {
    sim::Application app;
    app.pid = pid;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundle);
    app.acceptsActivation = accepts;
    ASSERT_TRUE(sim::AddApplication(app));
  }
};

TEST_F(DesktopServices, ActivationIsReportedOnTheMainQueueWhenFrontmostChanges) {
  Add(7, u"Notes", u"com.example.notes");
  Add(8, u"Second", u"com.example.notes");
  Add(9, u"Mail", u"com.example.mail", false);
  workspace::ActivationObserver* token = workspace::AddActivationObserver(OnActivation);
  ASSERT_NE(token, nullptr);

  EXPECT_TRUE(workspace::ActivateFirstRunningApplication("com.example.notes"));
  EXPECT_TRUE(workspace::ActivateFirstRunningApplication("com.example.notes"));  // already front
  EXPECT_FALSE(workspace::ActivateFirstRunningApplication("com.example.mail"));
  EXPECT_FALSE(workspace::ActivateFirstRunningApplication("com.example.none"));
  EXPECT_TRUE(g_activations.empty());
  pid_t pid = 0;
  EXPECT_FALSE(workspace::FrontmostProcessIdentifier(&pid))
      << "the workspace reports the switch only once the main run loop turns";
  sim::PostActivationWithoutApplication();
  // AppKit's refresh, the notification naming 7, the one naming none.
  EXPECT_EQ(sim::PumpMainRunLoop(), 3u);
  EXPECT_EQ(g_activations, (Strings{"7 Notes", "none"}));
  auto requests = sim::ActivationRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].pid, 7);
  EXPECT_EQ(requests[0].options, 2u);
  EXPECT_EQ(requests[2].pid, 9);

  EXPECT_TRUE(workspace::FrontmostProcessIdentifier(&pid));
  EXPECT_EQ(pid, 7);
  std::string bundle;
  EXPECT_EQ(workspace::FrontmostBundleIdentifier(&bundle), workspace::BundleIdentifier::kText);
  EXPECT_EQ(bundle, "com.example.notes");

  // A handler removed before the queue runs is not called.
  sim::ActivateApplication(9);
  workspace::RemoveActivationObserver(token);
  EXPECT_EQ(sim::PumpMainRunLoop(), 2u);  // the refresh, and a notification for nobody
  EXPECT_EQ(g_activations.size(), 2u);
  EXPECT_EQ(sim::ActivationObserverCount(), 0u);
}

// AppKit autoreleases what it makes while the main run loop serves it; with no pool in place the
// objects leak, as the Objective-C runtime's hidden pool keeps them.
TEST_F(DesktopServices, WhatTheMainQueueAutoreleasesGoesWithItsPoolOrLeaks) {
  Add(7, u"Notes", u"com.example.notes");
  Add(9, u"Mail", u"com.example.mail");
  workspace::ActivationObserver* token = workspace::AddActivationObserver(OnActivation);
  auto run = [] { CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false); };

  ASSERT_TRUE(sim::ActivateApplication(9));
  run();  // as a plain process's bare CFRunLoopRunInMode
  EXPECT_EQ(sim::AutoreleasedWithoutPoolCount(), 2u);
  ASSERT_TRUE(sim::ActivateApplication(7));
  platform::WithAutoreleasePool(run);
  ASSERT_TRUE(sim::ActivateApplication(9));
  EXPECT_EQ(sim::PumpMainRunLoop(), 2u) << "the host's own turn drains a pool as AppKit's does";
  ASSERT_TRUE(sim::ActivateApplication(7));
  auto nested = [&] {
    platform::WithAutoreleasePool(run);
    ASSERT_TRUE(sim::ActivateApplication(9));
    run();  // into the outer pool
  };
  platform::WithAutoreleasePool(nested);
  EXPECT_EQ(g_activations.size(), 5u);
  workspace::RemoveActivationObserver(token);

  EXPECT_EQ(sim::AutoreleasedWithoutPoolCount(), 2u);
  Strings leaked = sim::LiveObjectDescriptions();
  std::sort(leaked.begin(), leaked.end());
  EXPECT_EQ(leaked, (Strings{"NSNotification NSWorkspaceDidActivateApplicationNotification",
                             "NSRunningApplication pid 9"}));
  sim::ResetDesktop();
  EXPECT_EQ(sim::AutoreleasedWithoutPoolCount(), 0u);
}

TEST_F(DesktopServices, FrontmostBundleIdentifierCases) {
  sim::Application nil;
  nil.pid = 5;
  ASSERT_TRUE(sim::AddApplication(nil));
  Add(6, u"Odd", std::u16string(u"com.\xD800"));
  Add(7, u"Nul", std::u16string(u"com.a\0b", 7));
  struct Case {
    pid_t frontmost;
    workspace::BundleIdentifier expected;
    std::string bytes;
  };
  const Case cases[] = {{0, workspace::BundleIdentifier::kNoApplication, ""},
                        {5, workspace::BundleIdentifier::kNone, ""},
                        {6, workspace::BundleIdentifier::kUnconvertible, ""},
                        {7, workspace::BundleIdentifier::kText, "com.a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frontmost);
    sim::SetFrontmost(c.frontmost);
    std::string bytes;
    EXPECT_EQ(workspace::FrontmostBundleIdentifier(&bytes), c.expected);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST_F(DesktopServices, KeyboardEventsAreRecordedAtPostWithTheirFlagsAndUnits) {
  CGEventRef down = CGEventCreateKeyboardEvent(nullptr, 0, true);
  const UniChar units[] = {'h', 'i'};
  CGEventKeyboardSetUnicodeString(down, 2, units);
  CGEventPost(kCGHIDEventTap, down);
  CGEventSetFlags(down, kCGEventFlagMaskCommand);  // after the post: not seen
  CFRelease(down);
  sim::Injection injection;
  injection.skip = 1;
  ASSERT_TRUE(sim::InjectFailure("CGEventCreateKeyboardEvent", injection));
  CGEventRef up = CGEventCreateKeyboardEvent(nullptr, 0, false);
  EXPECT_EQ(CGEventCreateKeyboardEvent(nullptr, 0, false), nullptr);
  CGEventPost(kCGHIDEventTap, up);
  CFRelease(up);

  auto events = sim::PostedKeyboardEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].keyDown);
  EXPECT_EQ(events[0].flags, sim::kCreatedEventFlags);
  EXPECT_EQ(events[0].units, u"hi");
  EXPECT_FALSE(events[1].keyDown);
  EXPECT_EQ(events[1].units, u"");
  EXPECT_EQ(sim::CreatedKeyboardEventCount(), 2u);

  sim::SetRecording(false);
  CGEventRef quiet = CGEventCreateKeyboardEvent(nullptr, 1, true);
  CGEventPost(kCGHIDEventTap, quiet);
  CFRelease(quiet);
  EXPECT_EQ(sim::PostedKeyboardEvents().size(), 2u);
  EXPECT_EQ(sim::PostedKeyboardEventCount(), 3u);
  sim::SetRecording(true);
}

}  // namespace

// Creation takes the modifier keys held at the moment, as macOS takes the source's state.
TEST_F(DesktopServices, NewKeyboardEventsCarryTheHeldModifiers) {
  for (CGEventFlags held : {CGEventFlags{0}, CGEventFlags{kCGEventFlagMaskCommand},
                            CGEventFlags{kCGEventFlagMaskShift | kCGEventFlagMaskAlternate}}) {
    sim::SetModifierFlags(held);
    CGEventRef event = CGEventCreateKeyboardEvent(nullptr, 0, true);
    EXPECT_EQ(CGEventGetFlags(event), sim::kCreatedEventFlags | held);
    CFRelease(event);
  }
  sim::ResetDesktop();
  CGEventRef event = CGEventCreateKeyboardEvent(nullptr, 0, true);
  EXPECT_EQ(CGEventGetFlags(event), sim::kCreatedEventFlags) << "a reset lets the keys go";
  CFRelease(event);
}
