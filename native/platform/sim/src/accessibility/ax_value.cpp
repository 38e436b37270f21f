// AXValue of the simulated desktop (ranges, points and rectangles), and the objects that attribute
// copies hand out.
#include <cmath>
#include <cstring>

#include "accessibility/ax_objects.h"
#include "core_foundation/cf_values.h"

std::string __AXValue::Describe() const {
  if (valueType == kAXValueTypeCFRange) {
    return "AXValue range " + std::to_string(range.location) + "," + std::to_string(range.length);
  }
  if (valueType == kAXValueTypeCGRect) {
    return "AXValue rect " + std::to_string(rect.origin.x) + "," + std::to_string(rect.origin.y) +
           " " + std::to_string(rect.size.width) + "x" + std::to_string(rect.size.height);
  }
  return "AXValue point " + std::to_string(point.x) + "," + std::to_string(point.y);
}

namespace sim {

CFTypeRef NewValueObject(const ElementValue& value) {
  switch (value.kind) {
    case ElementValue::Kind::kNone:
      return nullptr;
    case ElementValue::Kind::kText:
      return NewString(value.text);
    case ElementValue::Kind::kNumber:
      // Whole numbers come back as integers, as a text field's numeric value would.
      if (std::trunc(value.number) == value.number && std::fabs(value.number) < 9.2e18) {
        return NewInteger(static_cast<long long>(value.number));
      }
      return NewReal(value.number);
    case ElementValue::Kind::kBoolean:
      return value.boolean ? kCFBooleanTrue : kCFBooleanFalse;
    case ElementValue::Kind::kRange:
      return Adopt(new __AXValue(kAXValueTypeCFRange, value.range, {0, 0}));
    case ElementValue::Kind::kPoint:
      return Adopt(new __AXValue(kAXValueTypeCGPoint, {0, 0}, {value.x, value.y}));
  }
  return nullptr;
}

}  // namespace sim

extern "C" {

CFTypeID AXValueGetTypeID(void) { return sim::kTypeAXValue; }

AXValueRef AXValueCreate(AXValueType theType, const void* valuePtr) {
  if (valuePtr == nullptr) return nullptr;
  CFRange range = {0, 0};
  CGPoint point = {0, 0};
  CGRect rect = {};
  if (theType == kAXValueTypeCFRange) {
    std::memcpy(&range, valuePtr, sizeof range);
  } else if (theType == kAXValueTypeCGPoint) {
    std::memcpy(&point, valuePtr, sizeof point);
  } else if (theType == kAXValueTypeCGRect) {
    std::memcpy(&rect, valuePtr, sizeof rect);
  } else {
    return nullptr;
  }
  return sim::Adopt(new __AXValue(theType, range, point, rect));
}

AXValueType AXValueGetType(AXValueRef value) {
  auto* object = sim::As<__AXValue>(value, sim::kTypeAXValue, "AXValueGetType");
  if (object == nullptr) return kAXValueTypeIllegal;
  return object->valueType;
}

Boolean AXValueGetValue(AXValueRef value, AXValueType theType, void* valuePtr) {
  auto* object = sim::As<__AXValue>(value, sim::kTypeAXValue, "AXValueGetValue");
  if (object == nullptr || valuePtr == nullptr || object->valueType != theType) return false;
  if (theType == kAXValueTypeCFRange) {
    std::memcpy(valuePtr, &object->range, sizeof object->range);
  } else if (theType == kAXValueTypeCGRect) {
    std::memcpy(valuePtr, &object->rect, sizeof object->rect);
  } else {
    std::memcpy(valuePtr, &object->point, sizeof object->point);
  }
  return true;
}

}  // extern "C"
