// Secure event input in the simulated desktop, as pelloran meets it: keyboards fall silent for a
// process that does not hold it while other devices go on, the session dictionary names the
// holder, and each change reaches console-security interest notifications on the run loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/cf_ptr.h"
#include "platform/core_graphics.h"
#include "platform/iokit_hid.h"
#include "sim/desktop.h"
#include "sim/hid_control.h"
#include "sim/objects.h"
#include "sim/run_loop.h"
#include "sim/secure_input.h"

namespace {

using platform::CfPtr;

void CountValue(void* context, IOReturn, void* sender, IOHIDValueRef) {
  static_cast<std::vector<void*>*>(context)->push_back(sender);
}

void CountMessage(void* refcon, io_service_t, uint32_t messageType, void*) {
  static_cast<std::vector<uint32_t>*>(refcon)->push_back(messageType);
}

// The holder that the session dictionary names, 0 without the key, -1 for no session.
int SessionHolder() {
  auto session = CfPtr<CFDictionaryRef>::Adopt(CGSessionCopyCurrentDictionary());
  if (!session) return -1;
  const void* pid = CFDictionaryGetValue(session.get(), CFSTR("kCGSSessionSecureInputPID"));
  int holder = 0;
  if (pid != nullptr) CFNumberGetValue(static_cast<CFNumberRef>(pid), kCFNumberIntType, &holder);
  return holder;
}

class SecureInputStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    sim::ResetHid();
    sim::PumpMainRunLoop();
  }
  void TearDown() override {
    sim::ResetDesktop();
    sim::PumpMainRunLoop();
    manager_.reset();
    sim::ResetHid();
    EXPECT_EQ(sim::Faults(), std::vector<std::string>());
  }

  // A manager that takes every device, on the main run loop.
  void OpenManager() {
    manager_ = CfPtr<IOHIDManagerRef>::Adopt(IOHIDManagerCreate(nullptr, kIOHIDOptionsTypeNone));
    IOHIDManagerSetDeviceMatchingMultiple(manager_.get(), nullptr);
    IOHIDManagerRegisterInputValueCallback(manager_.get(), CountValue, &senders_);
    IOHIDManagerScheduleWithRunLoop(manager_.get(), CFRunLoopGetCurrent(), kCFRunLoopCommonModes);
    ASSERT_EQ(IOHIDManagerOpen(manager_.get(), kIOHIDOptionsTypeNone), kIOReturnSuccess);
  }

  CfPtr<IOHIDManagerRef> manager_;
  std::vector<void*> senders_;
};

TEST_F(SecureInputStandIn, KeyboardsFallSilentForOthersWhileAProcessHoldsIt) {
  ASSERT_TRUE(sim::AddHidDevice("keyboard", {{1, 6}}));
  ASSERT_TRUE(sim::AddHidDevice("topcase", {{0xFF, 3}}));
  ASSERT_TRUE(sim::AddHidDevice("keypad", {{1, 7}, {12, 1}}));
  OpenManager();
  struct Case {
    pid_t holder;
    int session;
    std::size_t delivered;  // of the three values, one from each device
  };
  const Case cases[] = {
      {0, 0, 3},
      {4242, 4242, 1},          // only the top case, which is no keyboard
      {getpid(), getpid(), 3},  // the holder itself hears its keyboards
  };
  for (const Case& c : cases) {
    sim::ResetDesktop();
    if (c.holder != 0) {
      ASSERT_TRUE(sim::SetSecureEventInput(c.holder, true));
    }
    EXPECT_EQ(sim::SecureInputHolder(), c.holder);
    EXPECT_EQ(SessionHolder(), c.session);
    senders_.clear();
    for (const char* device : {"keyboard", "topcase", "keypad"}) {
      EXPECT_TRUE(sim::PostHidValue(device, {0xFF, 3}, 1));
    }
    sim::PumpMainRunLoop();
    EXPECT_EQ(senders_.size(), c.delivered) << "holder " << c.holder;
  }
}

TEST_F(SecureInputStandIn, ItIsHeldByTheFirstProcessThatTurnedItOnOrAFocusedSecureFieldInFront) {
  sim::Application browser;
  browser.pid = 71;
  sim::Application notes;
  notes.pid = 72;
  ASSERT_TRUE(sim::AddApplication(browser));
  ASSERT_TRUE(sim::AddApplication(notes));
  int password = sim::AddElement(71, sim::ElementValue::Text(u"hunter2"));
  ASSERT_TRUE(sim::SetElementSubrole(password, u"AXSecureTextField"));
  int search = sim::AddElement(71, sim::ElementValue::Text(u"weather"));
  ASSERT_TRUE(sim::SetFocusedElement(71, search, false));
  ASSERT_TRUE(sim::SetFrontmost(71));
  EXPECT_EQ(sim::SecureInputHolder(), 0);

  ASSERT_TRUE(sim::SetFocusedElement(71, password, false));
  EXPECT_EQ(sim::SecureInputHolder(), 71);
  ASSERT_TRUE(sim::ActivateApplication(72));  // no longer in front: it gives it up
  EXPECT_EQ(sim::SecureInputHolder(), 0);
  ASSERT_TRUE(sim::SetFrontmost(71));
  EXPECT_EQ(sim::SecureInputHolder(), 71);
  ASSERT_TRUE(sim::SetElementSubrole(password, std::nullopt));
  EXPECT_EQ(sim::SecureInputHolder(), 0);
  ASSERT_TRUE(sim::SetElementSubrole(password, u"AXSecureTextField"));

  // A process that turned it on holds it over the field, until it turns it off.
  ASSERT_TRUE(sim::SetSecureEventInput(900, true));
  ASSERT_TRUE(sim::SetSecureEventInput(901, true));
  EXPECT_EQ(sim::SecureInputHolder(), 900);
  ASSERT_TRUE(sim::SetSecureEventInput(900, false));
  EXPECT_EQ(sim::SecureInputHolder(), 901);
  ASSERT_TRUE(sim::SetSecureEventInput(901, false));
  EXPECT_EQ(sim::SecureInputHolder(), 71);
  EXPECT_FALSE(sim::SetSecureEventInput(0, true));

  ASSERT_TRUE(sim::RemoveElement(password));  // its window closed
  EXPECT_EQ(sim::SecureInputHolder(), 0);
  ASSERT_TRUE(sim::SetSecureEventInput(900, true));
  sim::ResetDesktop();
  EXPECT_EQ(sim::SecureInputHolder(), 0);
}

TEST_F(SecureInputStandIn, EachChangeReachesConsoleSecurityInterestOnTheRunLoop) {
  IONotificationPortRef port = IONotificationPortCreate(0);
  ASSERT_NE(port, nullptr);
  CFRunLoopAddSource(CFRunLoopGetCurrent(), IONotificationPortGetRunLoopSource(port),
                     kCFRunLoopCommonModes);
  io_service_t root = IOServiceGetMatchingService(0, IOServiceMatching("IOPlatformExpertDevice"));
  ASSERT_NE(root, 0u);
  EXPECT_EQ(IOServiceGetMatchingService(0, IOServiceMatching("IOUSBHostDevice")), 0u);
  std::vector<uint32_t> security;
  std::vector<uint32_t> general;
  io_object_t securityNotification = 0;
  io_object_t generalNotification = 0;
  ASSERT_EQ(IOServiceAddInterestNotification(port, root, "IOConsoleSecurityInterest", CountMessage,
                                             &security, &securityNotification),
            kIOReturnSuccess);
  ASSERT_EQ(IOServiceAddInterestNotification(port, root, "IOGeneralInterest", CountMessage,
                                             &general, &generalNotification),
            kIOReturnSuccess);
  EXPECT_EQ(IOObjectRelease(root), kIOReturnSuccess);

  ASSERT_TRUE(sim::SetSecureEventInput(900, true));
  ASSERT_TRUE(sim::SetSecureEventInput(900, true));  // no change, no message
  EXPECT_TRUE(security.empty());                     // only once the run loop turns
  sim::PumpMainRunLoop();
  EXPECT_EQ(security, std::vector<uint32_t>{kIOMessageConsoleSecurityChange});
  ASSERT_TRUE(sim::SetSecureEventInput(900, false));
  sim::PumpMainRunLoop();
  EXPECT_EQ(security.size(), 2u);
  EXPECT_TRUE(general.empty());

  // A released notification hears nothing more, and a second release is a fault.
  EXPECT_EQ(IOObjectRelease(securityNotification), kIOReturnSuccess);
  ASSERT_TRUE(sim::SetSecureEventInput(900, true));
  sim::PumpMainRunLoop();
  EXPECT_EQ(security.size(), 2u);
  EXPECT_EQ(IOObjectRelease(securityNotification), kIOReturnBadArgument);
  EXPECT_EQ(sim::Faults().size(), 1u);
  sim::ClearFaults();
  EXPECT_EQ(IOObjectRelease(generalNotification), kIOReturnSuccess);
  IONotificationPortDestroy(port);
}

}  // namespace
