// Reading the focused element's subrole against the simulated desktop: a password field is told
// apart from other text, and every copied value is released.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/element_subrole.h"
#include "core/element_value.h"
#include "core/focused_element.h"
#include "element_text_utf8.h"
#include "platform/cf_ptr.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/objects.h"
#include "sim_desktop_test.h"

namespace {

using platform::CfPtr;
using testing_support::Utf8Of;

constexpr pid_t kPid = 7;

class ElementSubroleTest : public testing_support::FrontmostApplicationTest<kPid> {
 protected:
  // The focused element, a text field with `subrole`, as the code under test finds it.
  CfPtr<AXUIElementRef> FocusedField(std::optional<std::u16string> subrole, int* id = nullptr) {
    int element = sim::AddElement(kPid, sim::ElementValue::Text(u"secret"));
    EXPECT_TRUE(sim::SetElementSubrole(element, std::move(subrole)));
    EXPECT_TRUE(sim::SetFocusedElement(kPid, element, false));
    if (id != nullptr) *id = element;
    return core::CopyFrontmostFocusedElement();
  }
};

std::string SubroleOf(AXUIElementRef element) {
  CfPtr<CFStringRef> subrole = core::CopyElementSubrole(element);
  if (!subrole) return "(none)";
  char buffer[64];
  return CFStringGetCString(subrole.get(), buffer, sizeof buffer, kCFStringEncodingUTF8)
             ? buffer
             : "(unreadable)";
}

TEST_F(ElementSubroleTest, TellsAPasswordFieldFromOtherText) {
  struct Case {
    std::optional<std::u16string> subrole;
    std::string read;
    bool secure;
  };
  const Case cases[] = {
      {std::nullopt, "(none)", false},
      {u"AXSecureTextField", "AXSecureTextField", true},
      {u"AXSearchField", "AXSearchField", false},
      {u"AXSecureTextFieldX", "AXSecureTextFieldX", false},
  };
  for (const Case& c : cases) {
    CfPtr<AXUIElementRef> field = FocusedField(c.subrole);
    ASSERT_TRUE(field);
    EXPECT_EQ(SubroleOf(field.get()), c.read);
    EXPECT_EQ(core::IsSecureTextField(field.get()), c.secure);
  }
}

TEST_F(ElementSubroleTest, APasswordFieldsValueIsItsBulletsNotItsText) {
  CfPtr<AXUIElementRef> field = FocusedField(u"AXSecureTextField");
  EXPECT_EQ(Utf8Of(core::ReadElementValue(field.get())), "\u2022\u2022\u2022\u2022\u2022\u2022");
}

TEST_F(ElementSubroleTest, NoSubroleFromANullGoneOrFailingElement) {
  EXPECT_FALSE(core::CopyElementSubrole(nullptr));
  EXPECT_FALSE(core::IsSecureTextField(nullptr));

  int id = 0;
  CfPtr<AXUIElementRef> field = FocusedField(u"AXSecureTextField", &id);
  sim::Injection injection;
  injection.withValue = true;
  injection.attribute = "AXSubrole";
  ASSERT_TRUE(sim::InjectFailure("AXUIElementCopyAttributeValue", injection));
  // The value that came back with the failure is released, never taken for the subrole.
  EXPECT_FALSE(core::IsSecureTextField(field.get()));
  EXPECT_TRUE(core::IsSecureTextField(field.get()));

  ASSERT_TRUE(sim::RemoveElement(id));
  EXPECT_FALSE(core::IsSecureTextField(field.get()));
}

}  // namespace
