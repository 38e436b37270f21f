// Tests on the simulated desktop: each starts from a reset desktop, and must leave no platform
// object alive and no fault behind.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/objects.h"

namespace testing_support {

class SimDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetDesktop(); }
  void TearDown() override {
    EXPECT_EQ(sim::LiveObjectDescriptions(), std::vector<std::string>());
    EXPECT_EQ(sim::Faults(), std::vector<std::string>());
  }

  // The application, running and frontmost.
  static void AddFrontmostApplication(const sim::Application& application) {
    ASSERT_TRUE(sim::AddApplication(application));
    ASSERT_TRUE(sim::SetFrontmost(application.pid));
  }
};

// The same, with one application of `kApplicationPid`, running and frontmost, before each test.
template <pid_t kApplicationPid>
class FrontmostApplicationTest : public SimDesktopTest {
 protected:
  void SetUp() override {
    SimDesktopTest::SetUp();
    sim::Application application;
    application.pid = kApplicationPid;
    AddFrontmostApplication(application);
  }
};

}  // namespace testing_support
