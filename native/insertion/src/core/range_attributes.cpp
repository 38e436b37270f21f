#include "core/range_attributes.h"

#include "core/string_attribute.h"
#include "platform/cf_ptr.h"

namespace insertion {
namespace {

// The attribute's value for the range, owned by the caller; `result` gets the call's result.
platform::CfPtr<CFTypeRef> CopyForRange(AXUIElementRef element, CFStringRef attribute,
                                        UnitSpan span, AXError* result) {
  CFRange range = {static_cast<CFIndex>(span.location), static_cast<CFIndex>(span.length)};
  auto parameter = platform::CfPtr<AXValueRef>::Adopt(AXValueCreate(kAXValueTypeCFRange, &range));
  platform::CfPtr<CFTypeRef> value;
  if (!parameter) {
    *result = kAXErrorFailure;
    return value;
  }
  *result =
      AXUIElementCopyParameterizedAttributeValue(element, attribute, parameter.get(), value.out());
  // A value that came back with a failure is released here, unused.
  if (*result != kAXErrorSuccess) value.reset();
  return value;
}

RangeAnswer AnswerOf(AXError result) {
  if (result == kAXErrorParameterizedAttributeUnsupported ||
      result == kAXErrorAttributeUnsupported) {
    return RangeAnswer::kUnsupported;
  }
  if (result == kAXErrorCannotComplete || result == kAXErrorInvalidUIElement ||
      result == kAXErrorAPIDisabled) {
    return RangeAnswer::kUnanswered;
  }
  return result == kAXErrorSuccess ? RangeAnswer::kValue : RangeAnswer::kFailed;
}

}  // namespace

RangeAnswer CopyStringForRange(AXUIElementRef element, UnitSpan range, std::u16string* units) {
  AXError result;
  platform::CfPtr<CFTypeRef> value =
      CopyForRange(element, CFSTR("AXStringForRange"), range, &result);
  RangeAnswer answer = AnswerOf(result);
  if (answer != RangeAnswer::kValue) return answer;
  if (!value || CFGetTypeID(value.get()) != CFStringGetTypeID()) return RangeAnswer::kFailed;
  auto string = static_cast<CFStringRef>(value.get());
  if (static_cast<std::size_t>(CFStringGetLength(string)) != range.length) {
    return RangeAnswer::kFailed;
  }
  *units = core::UnitsOf(string);
  return RangeAnswer::kValue;
}

RangeAnswer CopyBoundsForRange(AXUIElementRef element, UnitSpan range, ScreenRect* rect) {
  AXError result;
  platform::CfPtr<CFTypeRef> value =
      CopyForRange(element, CFSTR("AXBoundsForRange"), range, &result);
  RangeAnswer answer = AnswerOf(result);
  if (answer != RangeAnswer::kValue) return answer;
  CGRect bounds;
  if (!value || CFGetTypeID(value.get()) != AXValueGetTypeID() ||
      !AXValueGetValue(static_cast<AXValueRef>(value.get()), kAXValueTypeCGRect, &bounds)) {
    return RangeAnswer::kFailed;
  }
  *rect = ScreenRect{bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
  return RangeAnswer::kValue;
}

}  // namespace insertion
