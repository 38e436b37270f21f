// The add-on's turns of the main run loop against the simulated desktop: who may turn it, the
// bound of one turn, and the one whole pass before a fresh answer.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "core/main_run_loop.h"
#include "platform/workspace.h"
#include "sim/desktop.h"
#include "sim/objects.h"

namespace {

using Strings = std::vector<std::string>;

std::size_t g_activations = 0;

void CountActivation(const platform::workspace::ActivatedApplication*) { ++g_activations; }

class MainRunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    sim::SetApplicationRunning(false);
    g_activations = 0;
    for (pid_t pid : {7, 9}) {
      sim::Application application;
      application.pid = pid;
      ASSERT_TRUE(sim::AddApplication(application));
    }
    ASSERT_TRUE(sim::SetFrontmost(7));
    observer_ = platform::workspace::AddActivationObserver(CountActivation);
  }

  void TearDown() override {
    platform::workspace::RemoveActivationObserver(observer_);
    while (ostwick::TurnMainRunLoop() > 0) {
    }
    sim::SetApplicationRunning(true);
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings());
    EXPECT_EQ(sim::Faults(), Strings());
  }

  // Each switch queues two pieces of work on the main operation queue: AppKit's refresh of the
  // frontmost application, then the notification.
  static void Switches(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(sim::ActivateApplication(i % 2 == 0 ? 9 : 7));
  }

  static pid_t ReportedFrontmost() {
    pid_t pid = 0;
    return platform::workspace::FrontmostProcessIdentifier(&pid) ? pid : 0;
  }

  platform::workspace::ActivationObserver* observer_ = nullptr;
};

TEST_F(MainRunLoopTest, OnlyTheMainThreadOfAHostThatDoesNotRunItMayTurnIt) {
  EXPECT_TRUE(ostwick::OnMainThread());
  EXPECT_TRUE(ostwick::MayTurnMainRunLoop());
  bool onWorker = true;
  bool mayOnWorker = true;
  std::thread([&] {
    onWorker = ostwick::OnMainThread();
    mayOnWorker = ostwick::MayTurnMainRunLoop();
  }).join();
  EXPECT_FALSE(onWorker);
  EXPECT_FALSE(mayOnWorker);
  sim::SetApplicationRunning(true);
  EXPECT_FALSE(ostwick::MayTurnMainRunLoop());
}

TEST_F(MainRunLoopTest, ATurnIsBoundedAndTheNextOnesGoOnWhereItStopped) {
  // Two sources a switch: more than one turn takes.
  Switches(600);
  std::size_t first = ostwick::TurnMainRunLoop();
  EXPECT_GT(first, 0u);
  EXPECT_LE(first, 1024u);
  std::size_t total = first;
  for (std::size_t handled; (handled = ostwick::TurnMainRunLoop()) > 0;) total += handled;
  EXPECT_EQ(total, 1200u);
  EXPECT_EQ(g_activations, 600u);
  EXPECT_EQ(ostwick::TurnMainRunLoop(), 0u) << "nothing ready: the turn returns at once";
}

TEST_F(MainRunLoopTest, CatchingUpRunsEverythingReadyInOnePass) {
  Switches(41);
  EXPECT_EQ(ReportedFrontmost(), 7) << "AppKit's answer waits for the main run loop";
  ostwick::LetMainRunLoopCatchUp();
  EXPECT_EQ(ReportedFrontmost(), 9);
  EXPECT_EQ(g_activations, 41u);
}

// What AppKit autoreleases while the add-on turns the loop goes at the end of the pass: in a
// plain host no event loop of AppKit's drains it, and without a pool it would stay for good.
TEST_F(MainRunLoopTest, WhatATurnAutoreleasesIsReleasedWhenItEnds) {
  for (bool catchUp : {false, true}) {
    SCOPED_TRACE(catchUp ? "catching up" : "a turn");
    Switches(3);
    if (catchUp) {
      ostwick::LetMainRunLoopCatchUp();
    } else {
      while (ostwick::TurnMainRunLoop() > 0) {
      }
    }
    EXPECT_EQ(g_activations, 3u);
    EXPECT_EQ(sim::AutoreleasedWithoutPoolCount(), 0u);
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings{"NSWorkspace activation observer token"});
    g_activations = 0;
  }
}

TEST_F(MainRunLoopTest, CatchingUpLeavesTheLoopAloneWhereTheHostRunsIt) {
  sim::SetApplicationRunning(true);
  Switches(1);
  ostwick::LetMainRunLoopCatchUp();
  EXPECT_EQ(ReportedFrontmost(), 7);
  EXPECT_EQ(g_activations, 0u);
  sim::SetApplicationRunning(false);
}

}  // namespace
