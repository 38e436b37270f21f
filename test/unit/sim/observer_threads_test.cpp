// The stand-in used from two threads as the add-on uses it: another thread (a worker's) makes,
// schedules and releases observers and activation handlers while the main thread posts
// notifications and pumps the main run loop. The ownership accounting must stay clean.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "platform/workspace.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/objects.h"
#include "sim/run_loop.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;
using Strings = std::vector<std::string>;

constexpr int kRounds = 2000;

void IgnoreNotification(AXObserverRef, AXUIElementRef, CFStringRef, void*) {}
void IgnoreActivation(const platform::workspace::ActivatedApplication*) {}

class ObserverThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    sim::SetRecording(false);
    sim::Application app;
    app.pid = 7;
    ASSERT_TRUE(sim::AddApplication(app));
    field_ = sim::AddElement(7, ElementValue::Text(u"hello"), ElementValue());
    ASSERT_TRUE(sim::SetFocusedElement(7, field_, false));
  }
  void TearDown() override {
    sim::PumpMainRunLoop();
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings());
    EXPECT_EQ(sim::Faults(), Strings());
    sim::ResetDesktop();
  }

  // Posts and delivers on this, the main thread, until `done`.
  void PostUntil(const std::atomic<bool>& done, void (*post)(int field)) {
    while (!done.load()) {
      post(field_);
      sim::PumpMainRunLoop();
    }
  }

  int field_ = 0;
};

TEST_F(ObserverThreads, AnObserverReleasedOnAnotherThreadWhileItsNotificationsAreQueued) {
  std::atomic<bool> done{false};
  std::thread other([&done] {
    auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
    for (int i = 0; i < kRounds; ++i) {
      AXObserverRef observer = nullptr;
      if (AXObserverCreate(7, IgnoreNotification, &observer) != kAXErrorSuccess) {
        ADD_FAILURE() << "no observer";
        break;
      }
      CfPtr<CFTypeRef> focused;
      AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), focused.out());
      auto element = static_cast<AXUIElementRef>(focused.get());
      AXObserverAddNotification(observer, element, CFSTR("AXValueChanged"), nullptr);
      CFRunLoopSourceRef source = AXObserverGetRunLoopSource(observer);
      CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
      std::this_thread::yield();
      // The add-on's stop, in its order.
      CFRunLoopRemoveSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
      AXObserverRemoveNotification(observer, element, CFSTR("AXValueChanged"));
      CFRelease(observer);
    }
    done.store(true);
  });
  PostUntil(done, [](int field) { sim::SetElementValue(field, ElementValue::Text(u"typed")); });
  other.join();
}

TEST_F(ObserverThreads, AnActivationHandlerRemovedOnAnotherThreadWhileActivationsAreQueued) {
  std::atomic<bool> done{false};
  std::thread other([&done] {
    for (int i = 0; i < kRounds; ++i) {
      auto* token = platform::workspace::AddActivationObserver(IgnoreActivation);
      if (token == nullptr) {
        ADD_FAILURE() << "no activation handler";
        break;
      }
      std::this_thread::yield();
      platform::workspace::RemoveActivationObserver(token);
    }
    done.store(true);
  });
  PostUntil(done, [](int) { sim::ActivateApplication(7); });
  other.join();
}

}  // namespace
