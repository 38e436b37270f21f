// The text suite of a text field (sim/desktop.h's TextSuite): whether it answers the
// parameterized attributes, where its text lies on screen, whether it gives the caret's bounds;
// and how many units readers copied out of strings.
#include <napi.h>

#include <cmath>
#include <cstdint>

#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"
#include "sim/objects.h"

namespace simcontrol {
namespace {

bool ReadCoordinate(Napi::Env env, Napi::Value value, const char* what, double* out) {
  if (!value.IsNumber() || !std::isfinite(value.As<Napi::Number>().DoubleValue())) {
    FailType(env, std::string(what) + " must be a finite number");
    return false;
  }
  *out = value.As<Napi::Number>().DoubleValue();
  return true;
}

}  // namespace

// setTextSuite(element, { parameterizedAttributes, x, y, caretBounds }): each optional.
Napi::Value SetTextSuite(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int64_t element;
  Napi::Object options;
  Napi::Value parameterized;
  Napi::Value x;
  Napi::Value y;
  Napi::Value caret;
  sim::TextSuite suite;
  if (!ReadInteger(env, Argument(info, 0), "setTextSuite: element", &element) ||
      !ReadOptions(info, 1, "setTextSuite: suite", &options) ||
      !Property(env, options, "parameterizedAttributes", &parameterized) ||
      !Property(env, options, "x", &x) || !Property(env, options, "y", &y) ||
      !Property(env, options, "caretBounds", &caret) ||
      (!parameterized.IsUndefined() &&
       !ReadBoolean(env, parameterized, "setTextSuite: parameterizedAttributes",
                    &suite.parameterizedAttributes)) ||
      (!x.IsUndefined() && !ReadCoordinate(env, x, "setTextSuite: x", &suite.x)) ||
      (!y.IsUndefined() && !ReadCoordinate(env, y, "setTextSuite: y", &suite.y)) ||
      (!caret.IsUndefined() &&
       !ReadBoolean(env, caret, "setTextSuite: caretBounds", &suite.caretBounds))) {
    return Napi::Value();
  }
  if (!sim::SetTextSuite(static_cast<int>(element), suite)) {
    return Fail(env, "setTextSuite: no such element");
  }
  return env.Undefined();
}

Napi::Value CopiedStringUnits(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), static_cast<double>(sim::CopiedStringUnits()));
}

}  // namespace simcontrol
