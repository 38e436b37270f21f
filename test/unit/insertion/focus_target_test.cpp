// Capturing what has keyboard focus against the simulated desktop: the system-wide element's
// focused application, which is a non-activating panel's while it takes the keys; its focused
// element's role, subrole and selection; and nothing for a desktop that cannot say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/focus_target.h"
#include "core/messaging_limits.h"
#include "platform/cf_ptr.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/objects.h"
#include "sim_desktop_test.h"

namespace {

constexpr pid_t kEditor = 7;
constexpr pid_t kLauncher = 8;

std::string Utf8(CFStringRef string) {
  if (string == nullptr) return "(none)";
  char buffer[64];
  return CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "?";
}

class FocusTargetTest : public testing_support::SimDesktopTest {
 protected:
  void SetUp() override {
    SimDesktopTest::SetUp();
    sim::Application editor;
    editor.pid = kEditor;
    ASSERT_TRUE(sim::AddApplication(editor));
    sim::Application launcher;
    launcher.pid = kLauncher;
    launcher.nonActivatingPanel = true;
    ASSERT_TRUE(sim::AddApplication(launcher));
    ASSERT_TRUE(sim::SetFrontmost(kEditor));
    editorField_ = FocusedField(kEditor, u"AXTextArea", std::nullopt, 3);
    launcherField_ = FocusedField(kLauncher, u"AXTextField", std::nullopt, 0);
  }

  static int FocusedField(pid_t pid, std::u16string role, std::optional<std::u16string> subrole,
                          CFIndex caret) {
    int element =
        sim::AddElement(pid, sim::ElementValue::Text(u"hello"), sim::ElementValue::Range(caret, 0));
    EXPECT_TRUE(sim::SetElementRole(element, std::move(role)));
    EXPECT_TRUE(sim::SetElementSubrole(element, std::move(subrole)));
    EXPECT_TRUE(sim::SetFocusedElement(pid, element, false));
    return element;
  }

  int editorField_ = 0;
  int launcherField_ = 0;
};

// The next copy of `attribute` fails, with a value that comes back anyway.
void FailCopyOf(const char* attribute) {
  sim::Injection injection;
  injection.attribute = attribute;
  injection.withValue = true;
  sim::InjectFailure("AXUIElementCopyAttributeValue", injection);
}

// The element a target holds is the one the application names as focused.
bool HoldsFocusedElementOf(const insertion::FocusTarget& target, pid_t pid) {
  auto application = platform::CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(pid));
  platform::CfPtr<CFTypeRef> focused;
  if (AXUIElementCopyAttributeValue(application.get(), CFSTR("AXFocusedUIElement"),
                                    focused.out()) != kAXErrorSuccess) {
    return false;
  }
  return CFEqual(focused.get(), target.element.get());
}

TEST_F(FocusTargetTest, NamesTheApplicationWithKeyboardFocusAndItsFocusedElement) {
  struct Case {
    const char* description;
    bool panelTakesKeys;
    pid_t pid;
    const char* role;
    CFIndex caret;
  } cases[] = {
      {"the frontmost application's field", false, kEditor, "AXTextArea", 3},
      {"a panel's field in front of the frontmost application", true, kLauncher, "AXTextField", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sim::SetFrontmost(kEditor));
    if (c.panelTakesKeys) {
      ASSERT_TRUE(sim::TakeKeyFocus(kLauncher));
    }
    insertion::FocusTarget target;
    ASSERT_TRUE(insertion::CaptureFocusTarget(&target)) << c.description;
    EXPECT_EQ(target.pid, c.pid) << c.description;
    EXPECT_EQ(Utf8(target.role.get()), c.role) << c.description;
    EXPECT_EQ(Utf8(target.subrole.get()), "(none)") << c.description;
    EXPECT_FALSE(target.secure) << c.description;
    ASSERT_TRUE(target.hasSelectedRange) << c.description;
    EXPECT_EQ(target.selectedRange.location, c.caret) << c.description;
    EXPECT_EQ(target.selectedRange.length, 0) << c.description;
    EXPECT_TRUE(HoldsFocusedElementOf(target, c.pid)) << c.description;
    EXPECT_EQ(sim::Frontmost(), kEditor) << "capturing activates nothing: " << c.description;
  }
}

TEST_F(FocusTargetTest, TellsAPasswordFieldAndAnElementWithoutSelection) {
  int password = FocusedField(kEditor, u"AXTextField", u"AXSecureTextField", 0);
  insertion::FocusTarget target;
  ASSERT_TRUE(insertion::CaptureFocusTarget(&target));
  EXPECT_TRUE(target.secure);
  EXPECT_EQ(Utf8(target.subrole.get()), "AXSecureTextField");

  ASSERT_TRUE(sim::SetSelectedRange(password, sim::ElementValue::None()));
  ASSERT_TRUE(sim::SetElementRole(password, std::nullopt));
  insertion::FocusTarget bare;
  ASSERT_TRUE(insertion::CaptureFocusTarget(&bare));
  EXPECT_FALSE(bare.hasSelectedRange);
  EXPECT_EQ(Utf8(bare.role.get()), "(none)");
}

TEST_F(FocusTargetTest, GivesNothingWhereTheDesktopCannotSay) {
  struct Case {
    const char* description;
    void (*arrange)();
  } cases[] = {
      {"no application has keyboard focus", [] { sim::SetFrontmost(0); }},
      {"the application has no focused element", [] { sim::SetFocusedElement(kEditor, 0, false); }},
      {"no Accessibility permission", [] { sim::SetTrusted(false); }},
      {"the application does not answer", [] { sim::SetResponsive(kEditor, false); }},
      {"the system-wide element does not answer", [] { FailCopyOf("AXFocusedApplication"); }},
      {"the focused element cannot be copied", [] { FailCopyOf("AXFocusedUIElement"); }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange();
    insertion::FocusTarget target;
    target.pid = -1;
    EXPECT_FALSE(insertion::CaptureFocusTarget(&target)) << c.description;
    EXPECT_EQ(target.pid, -1) << "left untouched: " << c.description;
    EXPECT_FALSE(target.element) << c.description;
  }
}

TEST_F(FocusTargetTest, WaitsForAHungApplicationOnceAndOnlyForTheShortTimeout) {
  ASSERT_TRUE(sim::SetResponsive(kEditor, false));
  insertion::FocusTarget target;
  EXPECT_FALSE(insertion::CaptureFocusTarget(&target));
  std::vector<sim::MessagingWait> waits = sim::MessagingWaits();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].seconds, static_cast<double>(core::kMessagingTimeoutSeconds));
  // The process's global timeout, which a timeout set on the system-wide element would change,
  // stays the host's.
  EXPECT_EQ(sim::GlobalMessagingTimeout(), sim::kDefaultMessagingTimeout);
}

TEST_F(FocusTargetTest, TheCapturedElementCarriesTheShortTimeout) {
  insertion::FocusTarget target;
  ASSERT_TRUE(insertion::CaptureFocusTarget(&target));
  ASSERT_TRUE(sim::SetResponsive(kEditor, false));
  platform::CfPtr<CFTypeRef> value;
  EXPECT_EQ(AXUIElementCopyAttributeValue(target.element.get(), CFSTR("AXValue"), value.out()),
            kAXErrorCannotComplete);
  std::vector<sim::MessagingWait> waits = sim::MessagingWaits();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].seconds, static_cast<double>(core::kMessagingTimeoutSeconds));
}

TEST_F(FocusTargetTest, NeverMessagesTheHostsOwnProcess) {
  sim::Application host;
  host.pid = getpid();
  host.nonActivatingPanel = true;
  ASSERT_TRUE(sim::AddApplication(host));
  FocusedField(host.pid, u"AXTextField", std::nullopt, 0);
  ASSERT_TRUE(sim::TakeKeyFocus(host.pid));
  insertion::FocusTarget target;
  EXPECT_FALSE(insertion::CaptureFocusTarget(&target));
  EXPECT_EQ(sim::MessagingWaits().size(), 0u) << "a call to this process could only time out";
}

}  // namespace
