// The names of the element attributes (plain and parameterized), and of the password field's
// subrole, that the stand-in's elements answer for.
#pragma once

#include <string_view>

namespace sim {

constexpr std::u16string_view kValueAttribute = u"AXValue";
constexpr std::u16string_view kSelectedRangeAttribute = u"AXSelectedTextRange";
constexpr std::u16string_view kSelectedTextAttribute = u"AXSelectedText";
constexpr std::u16string_view kParentAttribute = u"AXParent";
constexpr std::u16string_view kRoleAttribute = u"AXRole";
constexpr std::u16string_view kSubroleAttribute = u"AXSubrole";
constexpr std::u16string_view kNumberOfCharactersAttribute = u"AXNumberOfCharacters";
constexpr std::u16string_view kStringForRangeAttribute = u"AXStringForRange";
constexpr std::u16string_view kBoundsForRangeAttribute = u"AXBoundsForRange";
constexpr std::u16string_view kSecureTextFieldSubrole = u"AXSecureTextField";

}  // namespace sim
