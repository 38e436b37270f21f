// CFNumber and CFBoolean of the simulated desktop.
#include <cstring>

#include "core_foundation/cf_values.h"

bool __CFNumber::Equals(const Object& other) const {
  const auto& number = static_cast<const __CFNumber&>(other);
  if (isFloat || number.isFloat) {
    double a = isFloat ? real : static_cast<double>(integer);
    double b = number.isFloat ? number.real : static_cast<double>(number.integer);
    return a == b;
  }
  return integer == number.integer;
}

std::string __CFNumber::Describe() const {
  return "CFNumber " + (isFloat ? std::to_string(real) : std::to_string(integer));
}

namespace sim {

CFNumberRef NewInteger(long long value) {
  return Adopt(new __CFNumber(kCFNumberSInt64Type, value, 0));
}
CFNumberRef NewReal(double value) { return Adopt(new __CFNumber(kCFNumberFloat64Type, 0, value)); }

}  // namespace sim

extern "C" {

CFTypeID CFNumberGetTypeID(void) { return sim::kTypeNumber; }
CFTypeID CFBooleanGetTypeID(void) { return sim::kTypeBoolean; }

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) {
  if (valuePtr == nullptr) return nullptr;
  switch (theType) {
    case kCFNumberSInt32Type:
    case kCFNumberIntType: {
      int32_t value;
      std::memcpy(&value, valuePtr, sizeof value);
      return sim::Adopt(new __CFNumber(kCFNumberSInt32Type, value, 0));
    }
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType: {
      int64_t value;
      std::memcpy(&value, valuePtr, sizeof value);
      return sim::NewInteger(value);
    }
    case kCFNumberDoubleType: {
      double value;
      std::memcpy(&value, valuePtr, sizeof value);
      return sim::NewReal(value);
    }
    default:
      return nullptr;
  }
}

CFNumberType CFNumberGetType(CFNumberRef number) {
  auto* object = sim::As<__CFNumber>(number, sim::kTypeNumber, "CFNumberGetType");
  return object != nullptr ? object->type : static_cast<CFNumberType>(0);
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
  auto* object = sim::As<__CFNumber>(number, sim::kTypeNumber, "CFNumberGetValue");
  if (object == nullptr || valuePtr == nullptr) return false;
  long long integer = object->isFloat ? static_cast<long long>(object->real) : object->integer;
  switch (theType) {
    case kCFNumberSInt32Type:
    case kCFNumberIntType: {
      auto value = static_cast<int32_t>(integer);
      std::memcpy(valuePtr, &value, sizeof value);
      return value == integer && !object->isFloat;
    }
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType: {
      auto value = static_cast<int64_t>(integer);
      std::memcpy(valuePtr, &value, sizeof value);
      return !object->isFloat;
    }
    case kCFNumberDoubleType: {
      double value = object->isFloat ? object->real : static_cast<double>(object->integer);
      std::memcpy(valuePtr, &value, sizeof value);
      return true;
    }
    default:
      return false;
  }
}

}  // extern "C"
