// Reading elements and the frontmost application back, as a test checks what typing left.
#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"
#include "unit_string.h"

namespace simcontrol {
namespace {

bool ReadElementId(const Napi::CallbackInfo& info, const char* what, int* element) {
  int64_t value;
  if (!ReadInteger(info.Env(), Argument(info, 0), what, &value)) return false;
  *element = static_cast<int>(value);
  return true;
}

Napi::Object RangeObject(Napi::Env env, CFRange range) {
  Napi::Object object = Napi::Object::New(env);
  object.Set("location", Napi::Number::New(env, static_cast<double>(range.location)));
  object.Set("length", Napi::Number::New(env, static_cast<double>(range.length)));
  return object;
}

// The form ReadElementValue takes, so that a value read back can be set again.
Napi::Value ElementValueObject(Napi::Env env, const sim::ElementValue& value) {
  using Kind = sim::ElementValue::Kind;
  switch (value.kind) {
    case Kind::kText:
      return UnitString(env, value.text, "elementValue");
    case Kind::kNumber:
      return Napi::Number::New(env, value.number);
    case Kind::kBoolean:
      return Napi::Boolean::New(env, value.boolean);
    case Kind::kRange: {
      Napi::Object object = Napi::Object::New(env);
      object.Set("range", RangeObject(env, value.range));
      return object;
    }
    case Kind::kPoint: {
      Napi::Object point = Napi::Object::New(env);
      point.Set("x", Napi::Number::New(env, value.x));
      point.Set("y", Napi::Number::New(env, value.y));
      Napi::Object object = Napi::Object::New(env);
      object.Set("point", point);
      return object;
    }
    case Kind::kNone:
      break;
  }
  return env.Null();
}

}  // namespace

Napi::Value ElementValue(const Napi::CallbackInfo& info) {
  int element;
  if (!ReadElementId(info, "elementValue: element", &element)) return Napi::Value();
  sim::ElementValue value;
  if (!sim::ElementValueOf(element, &value))
    return Fail(info.Env(), "elementValue: no such element");
  return ElementValueObject(info.Env(), value);
}

Napi::Value SelectedRange(const Napi::CallbackInfo& info) {
  int element;
  if (!ReadElementId(info, "selectedRange: element", &element)) return Napi::Value();
  sim::ElementValue range;
  if (!sim::SelectedRangeOf(element, &range)) {
    return Fail(info.Env(), "selectedRange: no such element");
  }
  if (range.kind != sim::ElementValue::Kind::kRange) return info.Env().Null();
  return RangeObject(info.Env(), range.range);
}

Napi::Value Frontmost(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), sim::Frontmost());
}

}  // namespace simcontrol
