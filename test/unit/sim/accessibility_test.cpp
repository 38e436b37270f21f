// The accessibility stand-in: attribute copies, notifications that reach an observer only
// through its run loop source on the main run loop in a matching mode, messaging timeouts and
// applications that do not answer, and Chromium's tree on request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/objects.h"
#include "sim/run_loop.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;
using Strings = std::vector<std::string>;

struct Delivery {
  pid_t pid;
  int element;
  std::string name;
};
std::vector<Delivery> g_deliveries;

// Reads what it can of the borrowed element and name; must not release either.
void Record(AXObserverRef, AXUIElementRef element, CFStringRef name, void*) {
  char text[64] = {};
  CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
  CfPtr<CFTypeRef> value;
  AXUIElementCopyAttributeValue(element, CFSTR("AXValue"), value.out());
  CFIndex length = value ? CFStringGetLength(static_cast<CFStringRef>(value.get())) : -1;
  g_deliveries.push_back({0, static_cast<int>(length), text});
}

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    g_deliveries.clear();
    sim::Application app;
    app.pid = 7;
    ASSERT_TRUE(sim::AddApplication(app));
    field_ = sim::AddElement(7, ElementValue::Text(u"hello"), ElementValue::Range(1, 2));
    ASSERT_TRUE(sim::SetFocusedElement(7, field_, false));
  }
  void TearDown() override {
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings());
    EXPECT_EQ(sim::Faults(), Strings());
  }
  int field_ = 0;
};

TEST_F(Accessibility, CopiesFocusedElementValueAndRange) {
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  CfPtr<CFTypeRef> focused;
  ASSERT_EQ(AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), focused.out()),
            kAXErrorSuccess);
  ASSERT_EQ(CFGetTypeID(focused.get()), AXUIElementGetTypeID());
  auto element = static_cast<AXUIElementRef>(focused.get());

  CfPtr<CFTypeRef> value;
  ASSERT_EQ(AXUIElementCopyAttributeValue(element, CFSTR("AXValue"), value.out()), kAXErrorSuccess);
  EXPECT_EQ(CFGetTypeID(value.get()), CFStringGetTypeID());
  EXPECT_EQ(CFStringGetLength(static_cast<CFStringRef>(value.get())), 5);

  CfPtr<CFTypeRef> range;
  ASSERT_EQ(AXUIElementCopyAttributeValue(element, CFSTR("AXSelectedTextRange"), range.out()),
            kAXErrorSuccess);
  ASSERT_EQ(CFGetTypeID(range.get()), AXValueGetTypeID());
  CFRange read = {0, 0};
  EXPECT_TRUE(AXValueGetValue(static_cast<AXValueRef>(range.get()), kAXValueTypeCFRange, &read));
  EXPECT_EQ(read.location, 1);
  EXPECT_EQ(read.length, 2);
  CGPoint point;
  EXPECT_FALSE(AXValueGetValue(static_cast<AXValueRef>(range.get()), kAXValueTypeCGPoint, &point));
  EXPECT_EQ(sim::Calls(), (Strings{"AXUIElementCreateApplication 7",
                                   "AXUIElementCopyAttributeValue 7/app AXFocusedUIElement",
                                   "AXUIElementCopyAttributeValue 7/1 AXValue",
                                   "AXUIElementCopyAttributeValue 7/1 AXSelectedTextRange"}));
}

TEST_F(Accessibility, FailuresOfTheAttributeCopy) {
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  CfPtr<CFTypeRef> value;
  struct Case {
    const char* description;
    void (*arrange)(int field);
    CFStringRef attribute;
    AXError expected;
    bool withValue;
  };
  const Case cases[] = {
      {"untrusted", [](int) { sim::SetTrusted(false); }, CFSTR("AXFocusedUIElement"),
       kAXErrorAPIDisabled, false},
      {"no focused element", [](int) { sim::SetFocusedElement(7, 0, false); },
       CFSTR("AXFocusedUIElement"), kAXErrorNoValue, false},
      {"application gone", [](int) { sim::RemoveApplication(7); }, CFSTR("AXFocusedUIElement"),
       kAXErrorCannotComplete, false},
      {"injected with a value",
       [](int) {
         sim::Injection injection;
         injection.withValue = true;
         injection.attribute = "AXFocusedUIElement";
         sim::InjectFailure("AXUIElementCopyAttributeValue", injection);
       },
       CFSTR("AXFocusedUIElement"), kAXErrorCannotComplete, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    SetUp();
    app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
    c.arrange(field_);
    EXPECT_EQ(AXUIElementCopyAttributeValue(app.get(), c.attribute, value.out()), c.expected);
    EXPECT_EQ(static_cast<bool>(value), c.withValue);
    value.reset();
  }
}

TEST_F(Accessibility, NotificationsArriveOnlyThroughTheScheduledSourceInTheDefaultMode) {
  CfPtr<AXObserverRef> observer;
  ASSERT_EQ(AXObserverCreate(7, Record, observer.out()), kAXErrorSuccess);
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  CfPtr<CFTypeRef> focused;
  AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), focused.out());
  auto element = static_cast<AXUIElementRef>(focused.get());
  AXObserverAddNotification(observer.get(), element, CFSTR("AXValueChanged"), nullptr);

  // Not scheduled yet: the notification waits.
  sim::SetElementValue(field_, ElementValue::Text(u"hello!"));
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  EXPECT_TRUE(g_deliveries.empty());

  CFRunLoopSourceRef source = AXObserverGetRunLoopSource(observer.get());
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
  EXPECT_EQ(sim::PumpMainRunLoop("AXOtherMode"), 0u);
  EXPECT_EQ(sim::PumpMainRunLoop(), 1u);
  ASSERT_EQ(g_deliveries.size(), 1u);
  EXPECT_EQ(g_deliveries[0].name, "AXValueChanged");
  EXPECT_EQ(g_deliveries[0].element, 6);  // the borrowed element reads the new text

  // Unregistered names and elements give nothing; nor does a removed source.
  sim::PostNotification(7, 0, "AXFocusedUIElementChanged");
  sim::PostNotification(7, field_, "AXTitleChanged");
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  sim::SetElementValue(field_, ElementValue::Text(u"bye"));
  CFRunLoopRemoveSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  EXPECT_EQ(g_deliveries.size(), 1u);

  auto observers = sim::Observers();
  ASSERT_EQ(observers.size(), 1u);
  EXPECT_EQ(observers[0].registrations.size(), 1u);
  EXPECT_EQ(observers[0].scheduledModes, Strings());
  EXPECT_EQ(AXObserverRemoveNotification(observer.get(), element, CFSTR("AXValueChanged")),
            kAXErrorSuccess);
  EXPECT_EQ(AXObserverRemoveNotification(observer.get(), element, CFSTR("AXValueChanged")),
            kAXErrorNotificationNotRegistered);
}

TEST_F(Accessibility, ReleasingABorrowedElementIsADoubleRelease) {
  CfPtr<AXObserverRef> observer;
  ASSERT_EQ(
      AXObserverCreate(
          7, [](AXObserverRef, AXUIElementRef element, CFStringRef, void*) { CFRelease(element); },
          observer.out()),
      kAXErrorSuccess);
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  AXObserverAddNotification(observer.get(), app.get(), CFSTR("AXFocusedUIElementChanged"), nullptr);
  CFRunLoopSourceRef source = AXObserverGetRunLoopSource(observer.get());
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
  sim::SetFocusedElement(7, 0);
  EXPECT_EQ(sim::PumpMainRunLoop(), 1u);
  CFRunLoopRemoveSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
  auto faults = sim::Faults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("double release of AXUIElement 7/app"), std::string::npos);
  sim::ClearFaults();
}

}  // namespace

// A source for the common modes is served in the modes AppKit adds to the main run loop's common
// modes; one for the default mode alone waits there until the loop runs in the default mode.
TEST_F(Accessibility, TheMainRunLoopsCommonModesIncludeTrackingAndModalPanels) {
  CfPtr<AXObserverRef> observer;
  ASSERT_EQ(AXObserverCreate(7, Record, observer.out()), kAXErrorSuccess);
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  ASSERT_EQ(AXObserverAddNotification(observer.get(), app.get(), CFSTR("AXFocusedUIElementChanged"),
                                      nullptr),
            kAXErrorSuccess);
  CFRunLoopSourceRef source = AXObserverGetRunLoopSource(observer.get());
  const struct {
    CFStringRef scheduled;
    const char* running;
    std::size_t delivered;
  } cases[] = {
      {kCFRunLoopDefaultMode, "NSEventTrackingRunLoopMode", 0},
      {kCFRunLoopDefaultMode, "NSModalPanelRunLoopMode", 0},
      {kCFRunLoopCommonModes, "NSEventTrackingRunLoopMode", 1},
      {kCFRunLoopCommonModes, "NSModalPanelRunLoopMode", 1},
      {kCFRunLoopCommonModes, "kCFRunLoopDefaultMode", 1},
      {kCFRunLoopCommonModes, "AXSomeOtherMode", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.running);
    g_deliveries.clear();
    CFRunLoopAddSource(CFRunLoopGetMain(), source, c.scheduled);
    sim::PostNotification(7, 0, "AXFocusedUIElementChanged");
    EXPECT_EQ(sim::PumpMainRunLoop(c.running), c.delivered);
    EXPECT_EQ(sim::PumpMainRunLoop(), 1 - c.delivered) << "the rest waits for the default mode";
    CFRunLoopRemoveSource(CFRunLoopGetMain(), source, c.scheduled);
  }
}

// An application that does not answer: each messaging call waits for the timeout of the object
// it is made on, on the virtual clock, and fails with kAXErrorCannotComplete.
TEST_F(Accessibility, UnresponsiveApplicationsWaitForTheTimeoutOfEachObject) {
  auto limited = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  auto equal = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  ASSERT_TRUE(CFEqual(limited.get(), equal.get()));
  EXPECT_EQ(AXUIElementSetMessagingTimeout(limited.get(), 0.5f), kAXErrorSuccess);
  EXPECT_EQ(AXUIElementSetMessagingTimeout(limited.get(), -1.0f), kAXErrorIllegalArgument);

  CfPtr<CFTypeRef> value;
  ASSERT_EQ(AXUIElementCopyAttributeValue(limited.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorSuccess);
  EXPECT_EQ(sim::MessagingClock(), 0.0) << "a responsive application answers at once";

  ASSERT_TRUE(sim::SetResponsive(7, false));
  EXPECT_EQ(AXUIElementCopyAttributeValue(limited.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorCannotComplete);
  EXPECT_FALSE(value);
  EXPECT_EQ(AXUIElementCopyAttributeValue(equal.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorCannotComplete);
  CfPtr<AXObserverRef> observer;
  ASSERT_EQ(AXObserverCreate(7, Record, observer.out()), kAXErrorSuccess) << "no message sent";
  EXPECT_EQ(AXObserverAddNotification(observer.get(), limited.get(),
                                      CFSTR("AXFocusedUIElementChanged"), nullptr),
            kAXErrorCannotComplete);
  EXPECT_EQ(
      AXUIElementSetAttributeValue(limited.get(), CFSTR("AXManualAccessibility"), kCFBooleanTrue),
      kAXErrorCannotComplete);
  EXPECT_EQ(AXUIElementSetMessagingTimeout(limited.get(), 0), kAXErrorSuccess);
  EXPECT_EQ(AXUIElementCopyAttributeValue(limited.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorCannotComplete);

  std::vector<std::pair<std::string, double>> waits;
  for (const sim::MessagingWait& wait : sim::MessagingWaits()) {
    waits.emplace_back(wait.call, wait.seconds);
  }
  const std::vector<std::pair<std::string, double>> expected = {
      {"AXUIElementCopyAttributeValue 7/app AXFocusedUIElement", 0.5},
      {"AXUIElementCopyAttributeValue 7/app AXFocusedUIElement", sim::kDefaultMessagingTimeout},
      {"AXObserverAddNotification 7/app AXFocusedUIElementChanged", 0.5},
      {"AXUIElementSetAttributeValue 7/app AXManualAccessibility", 0.5},
      {"AXUIElementCopyAttributeValue 7/app AXFocusedUIElement", sim::kDefaultMessagingTimeout},
  };
  EXPECT_EQ(waits, expected);
  EXPECT_DOUBLE_EQ(sim::MessagingClock(), 1.5 + 2 * sim::kDefaultMessagingTimeout);

  ASSERT_TRUE(sim::SetResponsive(7, true));
  EXPECT_EQ(AXUIElementCopyAttributeValue(limited.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorSuccess);
}

// AXUIElement.h: a timeout set on the system-wide element is the process's global one, and 0
// there puts the default back; an element without a timeout of its own waits for it.
TEST_F(Accessibility, TheSystemWideElementSetsTheGlobalTimeout) {
  auto systemWide = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateSystemWide());
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  ASSERT_TRUE(sim::SetResponsive(7, false));
  CfPtr<CFTypeRef> value;
  EXPECT_EQ(AXUIElementSetMessagingTimeout(systemWide.get(), 2.0f), kAXErrorSuccess);
  EXPECT_EQ(sim::GlobalMessagingTimeout(), 2.0f);
  AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), value.out());
  EXPECT_EQ(AXUIElementSetMessagingTimeout(systemWide.get(), 0), kAXErrorSuccess);
  EXPECT_EQ(sim::GlobalMessagingTimeout(), sim::kDefaultMessagingTimeout);
  AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), value.out());
  EXPECT_DOUBLE_EQ(sim::MessagingClock(), 2.0 + sim::kDefaultMessagingTimeout);
}

// The system-wide element names the application with keyboard focus: the frontmost one, or a
// non-activating panel's that took the keys, until an activation gives them back. Its pid comes
// with the reference, without a message; only an application with such a panel can take them.
TEST_F(Accessibility, TheSystemWideElementNamesTheApplicationWithKeyboardFocus) {
  sim::Application panel;
  panel.pid = 8;
  panel.nonActivatingPanel = true;
  ASSERT_TRUE(sim::AddApplication(panel));
  ASSERT_TRUE(sim::SetFrontmost(7));
  auto systemWide = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateSystemWide());
  auto focusedPid = [&systemWide]() -> pid_t {
    CfPtr<CFTypeRef> value;
    if (AXUIElementCopyAttributeValue(systemWide.get(), CFSTR("AXFocusedApplication"),
                                      value.out()) != kAXErrorSuccess) {
      return 0;
    }
    pid_t pid = -1;
    EXPECT_EQ(AXUIElementGetPid(static_cast<AXUIElementRef>(value.get()), &pid), kAXErrorSuccess);
    return pid;
  };
  EXPECT_EQ(focusedPid(), 7);
  EXPECT_FALSE(sim::TakeKeyFocus(7)) << "no panel: it can only be activated";
  ASSERT_TRUE(sim::TakeKeyFocus(8));
  EXPECT_EQ(focusedPid(), 8);
  EXPECT_EQ(sim::Frontmost(), 7);
  ASSERT_TRUE(sim::SetResponsive(8, false));
  EXPECT_EQ(focusedPid(), 8) << "the system answers for a hung application";
  EXPECT_EQ(sim::MessagingClock(), 0.0);
  ASSERT_TRUE(sim::ActivateApplication(7));
  EXPECT_EQ(sim::KeyFocus(), 7);
  ASSERT_TRUE(sim::SetFrontmost(0));
  EXPECT_EQ(focusedPid(), 0) << "nothing has keyboard focus";
  CfPtr<CFTypeRef> value;
  EXPECT_EQ(AXUIElementCopyAttributeValue(systemWide.get(), CFSTR("AXValue"), value.out()),
            kAXErrorAttributeUnsupported);
  while (sim::PumpMainRunLoop() > 0) {
  }
}

TEST_F(Accessibility, TheCallingProcessNeverAnswersItself) {
  sim::Application self;
  self.pid = getpid();
  ASSERT_TRUE(sim::AddApplication(self));
  for (pid_t pid : {getpid(), static_cast<pid_t>(7)}) {
    auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(pid));
    AXUIElementSetMessagingTimeout(app.get(), 0.25f);
    CfPtr<CFTypeRef> value;
    EXPECT_EQ(AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), value.out()),
              pid == 7 ? kAXErrorSuccess : kAXErrorCannotComplete);
  }
  EXPECT_DOUBLE_EQ(sim::MessagingClock(), 0.25);
}

// Chromium exposes its focused element once asked for its tree; other applications do not know
// the attribute.
TEST_F(Accessibility, ChromiumApplicationsShowTheirTreeOnceAskedFor) {
  sim::Application chromium;
  chromium.pid = 11;
  chromium.manualAccessibility = true;
  ASSERT_TRUE(sim::AddApplication(chromium));
  int field = sim::AddElement(11, ElementValue::Text(u"draft"));
  ASSERT_TRUE(sim::SetFocusedElement(11, field, false));

  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(11));
  CfPtr<CFTypeRef> value;
  EXPECT_EQ(AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorNoValue);
  auto number = CfPtr<CFTypeRef>::Adopt(CFNumberCreate(nullptr, kCFNumberIntType, &field));
  EXPECT_EQ(AXUIElementSetAttributeValue(app.get(), CFSTR("AXManualAccessibility"), number.get()),
            kAXErrorIllegalArgument);
  EXPECT_EQ(AXUIElementSetAttributeValue(app.get(), CFSTR("AXManualAccessibility"), kCFBooleanTrue),
            kAXErrorSuccess);
  // Set through one element, the tree is there for every element of the application.
  auto other = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(11));
  EXPECT_EQ(AXUIElementCopyAttributeValue(other.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorSuccess);

  auto plain = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  EXPECT_EQ(
      AXUIElementSetAttributeValue(plain.get(), CFSTR("AXManualAccessibility"), kCFBooleanTrue),
      kAXErrorAttributeUnsupported);
  sim::SetTrusted(false);
  EXPECT_EQ(AXUIElementSetAttributeValue(app.get(), CFSTR("AXManualAccessibility"), kCFBooleanTrue),
            kAXErrorAPIDisabled);
}

namespace {

// Which registration a delivery is for, by its refcon, and the length of the named element's
// text (-1: it has none).
std::vector<std::pair<std::string, int>> g_heard;
void RecordRegistration(AXObserverRef, AXUIElementRef element, CFStringRef, void* refcon) {
  CfPtr<CFTypeRef> value;
  AXUIElementCopyAttributeValue(element, CFSTR("AXValue"), value.out());
  CFIndex length = value ? CFStringGetLength(static_cast<CFStringRef>(value.get())) : -1;
  g_heard.emplace_back(static_cast<const char*>(refcon), static_cast<int>(length));
}

}  // namespace

// A registration on the application element hears every element of it, each matching
// registration on its own; a web editor's changes are posted on its web area, the element's
// "AXParent" chain leads there; and a later launch with the same pid is not heard.
TEST_F(Accessibility, ApplicationWideRegistrationsWebAreasAndLaterLaunches) {
  static char kApp[] = "app";
  static char kField[] = "field";
  g_heard.clear();
  const int webArea = sim::AddElement(7);
  ASSERT_TRUE(sim::SetElementParent(field_, webArea));
  EXPECT_FALSE(sim::SetElementParent(field_, field_));
  CfPtr<AXObserverRef> observer;
  ASSERT_EQ(AXObserverCreate(7, RecordRegistration, observer.out()), kAXErrorSuccess);
  CFRunLoopAddSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(observer.get()),
                     kCFRunLoopDefaultMode);
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  CfPtr<CFTypeRef> focused;
  AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), focused.out());
  auto field = static_cast<AXUIElementRef>(focused.get());
  ASSERT_EQ(AXObserverAddNotification(observer.get(), app.get(), CFSTR("AXValueChanged"), kApp),
            kAXErrorSuccess);
  ASSERT_EQ(AXObserverAddNotification(observer.get(), field, CFSTR("AXValueChanged"), kField),
            kAXErrorSuccess);

  sim::SetElementValue(field_, ElementValue::Text(u"typed"));
  EXPECT_EQ(sim::PumpMainRunLoop(), 2u);
  using Heard = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(g_heard, (Heard{{"field", 5}, {"app", 5}}));

  g_heard.clear();
  ASSERT_TRUE(sim::PostValueChangesOn(field_, webArea));
  sim::SetElementValue(field_, ElementValue::Text(u"typed more"));
  EXPECT_EQ(sim::PumpMainRunLoop(), 1u);
  EXPECT_EQ(g_heard, (Heard{{"app", -1}}));  // naming the web area, which has no value

  CfPtr<CFTypeRef> parent;
  ASSERT_EQ(AXUIElementCopyAttributeValue(field, CFSTR("AXParent"), parent.out()), kAXErrorSuccess);
  EXPECT_FALSE(CFEqual(parent.get(), field));
  EXPECT_FALSE(CFEqual(parent.get(), app.get()));
  CfPtr<CFTypeRef> top;
  ASSERT_EQ(AXUIElementCopyAttributeValue(static_cast<AXUIElementRef>(parent.get()),
                                          CFSTR("AXParent"), top.out()),
            kAXErrorSuccess);
  EXPECT_TRUE(CFEqual(top.get(), app.get()));

  // The same pid, launched anew: the old launch's registrations are gone with it.
  g_heard.clear();
  ASSERT_TRUE(sim::RemoveApplication(7));
  sim::Application again;
  again.pid = 7;
  ASSERT_TRUE(sim::AddApplication(again));
  const int field2 = sim::AddElement(7, ElementValue::Text(u"new"));
  sim::SetElementValue(field2, ElementValue::Text(u"newer"));
  sim::PostNotification(7, 0, "AXValueChanged");
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  EXPECT_EQ(g_heard, Heard());
  CFRunLoopRemoveSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(observer.get()),
                        kCFRunLoopDefaultMode);
}

// Every application takes "AXEnhancedUserInterface" and gives back what was set; Chromium's
// browser shows its focused element only while it is on.
TEST_F(Accessibility, EnhancedUserInterface) {
  sim::Application chrome;
  chrome.pid = 12;
  chrome.enhancedUserInterface = true;
  ASSERT_TRUE(sim::AddApplication(chrome));
  int page = sim::AddElement(12, ElementValue::Text(u"page"));
  ASSERT_TRUE(sim::SetFocusedElement(12, page, false));
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(12));
  CfPtr<CFTypeRef> value;
  EXPECT_EQ(AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorNoValue);
  EXPECT_EQ(sim::EnhancedUserInterfaceOf(12), std::nullopt);
  EXPECT_EQ(
      AXUIElementSetAttributeValue(app.get(), CFSTR("AXEnhancedUserInterface"), kCFBooleanTrue),
      kAXErrorSuccess);
  EXPECT_EQ(sim::EnhancedUserInterfaceOf(12), std::optional<bool>(true));
  EXPECT_EQ(AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorSuccess);
  EXPECT_EQ(
      AXUIElementSetAttributeValue(app.get(), CFSTR("AXEnhancedUserInterface"), kCFBooleanFalse),
      kAXErrorSuccess);
  EXPECT_EQ(sim::EnhancedUserInterfaceOf(12), std::optional<bool>(false));
  EXPECT_EQ(AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), value.out()),
            kAXErrorNoValue);

  auto plain = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  EXPECT_EQ(
      AXUIElementSetAttributeValue(plain.get(), CFSTR("AXEnhancedUserInterface"), kCFBooleanTrue),
      kAXErrorSuccess);
  EXPECT_EQ(sim::EnhancedUserInterfaceOf(7), std::optional<bool>(true));
}
