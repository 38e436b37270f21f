#include "core/text_landing.h"

#include <algorithm>
#include <vector>

#include "core/selected_range.h"
#include "platform/cf_ptr.h"

namespace insertion {
namespace {

// Far past any field's text and any transcript, and far from overflow when they are added.
constexpr CFIndex kMostUnits = CFIndex{1} << 40;

// The element's "AXValue" when it is a string; null otherwise. Only its length and the units
// where the text should be are read from it, never the whole of a large field's text.
platform::CfPtr<CFStringRef> CopyValueString(AXUIElementRef element) {
  platform::CfPtr<CFTypeRef> value;
  if (AXUIElementCopyAttributeValue(element, CFSTR("AXValue"), value.out()) != kAXErrorSuccess ||
      !value || CFGetTypeID(value.get()) != CFStringGetTypeID()) {
    return {};
  }
  return platform::CfPtr<CFStringRef>::Adopt(static_cast<CFStringRef>(value.release()));
}

bool TextAt(CFStringRef value, std::size_t at, std::u16string_view text) {
  std::vector<UniChar> units(text.size());
  const CFRange range = {static_cast<CFIndex>(at), static_cast<CFIndex>(text.size())};
  CFStringGetCharacters(value, range, units.data());
  return std::equal(units.begin(), units.end(), text.begin());
}

}  // namespace

LandingCheck::LandingCheck(AXUIElementRef element, bool secure)
    : element_(element), secure_(secure) {
  // A range outside any text (NSNotFound, or negative) says nothing of where the text went.
  hasRange_ = core::ReadSelectedRange(element, &range_) && range_.location >= 0 &&
              range_.length >= 0 && range_.location <= kMostUnits && range_.length <= kMostUnits;
  if (!secure_) {
    platform::CfPtr<CFStringRef> value = CopyValueString(element);
    hasLength_ = static_cast<bool>(value);
    if (value) length_ = static_cast<std::size_t>(CFStringGetLength(value.get()));
  }
}

Landing LandingCheck::Check(std::u16string_view text) const {
  bool rangeMoved = false;
  bool rangeSame = true;
  if (hasRange_) {
    CFRange now = {0, 0};
    if (!core::ReadSelectedRange(element_, &now)) return Landing::kChanged;
    if (text.size() > static_cast<std::size_t>(kMostUnits)) return Landing::kChanged;
    const CFIndex caret = range_.location + static_cast<CFIndex>(text.size());
    rangeMoved = now.location == caret && now.length == 0;
    rangeSame = now.location == range_.location && now.length == range_.length;
    if (!rangeMoved && !hasLength_) return rangeSame ? Landing::kUnchanged : Landing::kChanged;
  }
  if (!hasLength_) {
    if (!hasRange_) return Landing::kUnreadable;
    return Landing::kLanded;  // a password field: its selection is all that can be read
  }
  platform::CfPtr<CFStringRef> value = CopyValueString(element_);
  if (!value) return Landing::kChanged;
  const std::size_t length = static_cast<std::size_t>(CFStringGetLength(value.get()));
  if (length == length_ && rangeSame) return Landing::kUnchanged;
  // Without a selection to go by, the text is looked for where the caret was: nowhere known.
  if (!hasRange_) return Landing::kChanged;
  const std::size_t at = static_cast<std::size_t>(range_.location);
  const std::size_t replaced = static_cast<std::size_t>(range_.length);
  if (range_.location < 0 || range_.length < 0 || at > length_ || length_ - at < replaced) {
    return Landing::kChanged;  // a selection outside the text: no place to look
  }
  const std::size_t expected = length_ - replaced + text.size();
  if (rangeMoved && length == expected && TextAt(value.get(), at, text)) return Landing::kLanded;
  return Landing::kChanged;
}

}  // namespace insertion
