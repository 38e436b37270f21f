#include "insertion_options.h"

#include <cmath>
#include <string>

#include "target_handle.h"

namespace insertion {
namespace {

// The longest wait an option may ask for: a minute is already far past any application's lag.
constexpr double kMostMs = 60000;

bool Fail(Napi::Env env, const char* message) {
  Napi::TypeError::New(env, std::string("insertText: ") + message).ThrowAsJavaScriptException();
  return false;
}

// The option, or an empty value when it is missing (undefined).
bool Get(Napi::Object object, const char* name, Napi::Value* value) {
  *value = object.Get(name);
  return !value->IsEmpty();
}

bool ReadBoolean(Napi::Object object, const char* name, bool* out) {
  Napi::Value value;
  if (!Get(object, name, &value)) return false;
  if (value.IsUndefined()) return true;
  if (!value.IsBoolean())
    return Fail(object.Env(), (std::string(name) + " must be a boolean").c_str());
  *out = value.As<Napi::Boolean>().Value();
  return true;
}

bool ReadMs(Napi::Object object, const char* name, double* out) {
  Napi::Value value;
  if (!Get(object, name, &value)) return false;
  if (value.IsUndefined()) return true;
  double ms = value.IsNumber() ? value.As<Napi::Number>().DoubleValue() : -1;
  if (!std::isfinite(ms) || ms < 0 || ms > kMostMs) {
    return Fail(object.Env(),
                (std::string(name) + " must be a number of milliseconds from 0 to 60000").c_str());
  }
  *out = ms;
  return true;
}

bool ReadMethod(Napi::Object object, Method* out) {
  Napi::Value value;
  if (!Get(object, "method", &value)) return false;
  if (value.IsUndefined()) return true;
  std::optional<Method> method;
  if (value.IsString()) method = MethodNamed(value.As<Napi::String>().Utf8Value().c_str());
  if (!method) {
    return Fail(object.Env(), "method must be \"auto\", \"accessibility\", \"paste\" or \"keys\"");
  }
  *out = *method;
  return true;
}

bool ReadChunk(Napi::Object object, std::size_t* out) {
  Napi::Value value;
  if (!Get(object, "chunkSize", &value)) return false;
  if (value.IsUndefined()) return true;
  double units = value.IsNumber() ? value.As<Napi::Number>().DoubleValue() : 0;
  if (!(units >= 1 && units <= 20) || std::floor(units) != units) {
    return Fail(object.Env(), "chunkSize must be a whole number of units from 1 to 20");
  }
  *out = static_cast<std::size_t>(units);
  return true;
}

bool ReadTarget(Napi::Object object, std::optional<Target>* out) {
  Napi::Value value;
  if (!Get(object, "target", &value)) return false;
  if (value.IsUndefined() || value.IsNull()) return true;
  Napi::Env env = object.Env();
  const char* wrong = "target must be what captureTarget returned";
  if (!value.IsObject()) return Fail(env, wrong);
  Napi::Object given = value.As<Napi::Object>();
  Napi::Value element = given.Get("element");
  Napi::Value pid = given.Get("pid");
  if (element.IsEmpty() || pid.IsEmpty()) return false;
  AXUIElementRef held = TargetElementOf(element);
  if (env.IsExceptionPending()) return false;
  if (held == nullptr || !pid.IsNumber()) return Fail(env, wrong);
  const double number = pid.As<Napi::Number>().DoubleValue();
  if (!(number > 0 && number <= 2147483647) || std::floor(number) != number) {
    return Fail(env, wrong);
  }
  Target target;
  target.pid = static_cast<pid_t>(number);
  target.element =
      platform::CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(CFRetain(held)));
  *out = std::move(target);
  return true;
}

}  // namespace

bool ReadOptions(Napi::Value value, Options* options) {
  if (value.IsUndefined() || value.IsNull()) return true;
  if (!value.IsObject()) return Fail(value.Env(), "options must be an object");
  Napi::Object object = value.As<Napi::Object>();
  return ReadMethod(object, &options->method) && ReadTarget(object, &options->target) &&
         ReadBoolean(object, "allowSecure", &options->allowSecure) &&
         ReadMs(object, "settleMs", &options->settleMs) &&
         ReadBoolean(object, "keyCodes", &options->keyCodes) &&
         ReadMs(object, "delayMs", &options->delayMs) && ReadChunk(object, &options->chunkUnits);
}

}  // namespace insertion
