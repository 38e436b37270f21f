// fnKeyUsage: what macOS does on a lone press of Fn (the Globe key), read afresh at each call.
#include "core/fn_key_usage.h"
#include "functions.h"

namespace insertion {
namespace {

// "Press 🌐 key to", by the value of AppleFnUsageType.
const char* ActionOf(const FnUsageType& usage) {
  if (!usage.set) return "unknown";
  switch (usage.value) {
    case 0:
      return "none";
    case 1:
      return "input-source";
    case 2:
      return "emoji";
    case 3:
      return "dictation";
    default:
      return "unknown";
  }
}

}  // namespace

// Any arguments are ignored. { action, value, remapped }: value is the preference's number, null
// when it is not set (the Mac's own default applies, which differs between models and releases,
// so the action is "unknown").
Napi::Value FnKeyUsage(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const FnUsageType usage = ReadFnUsageType();
  Napi::Object result = Napi::Object::New(env);
  result.Set("action", ActionOf(usage));
  result.Set("value", usage.set
                          ? Napi::Value(Napi::Number::New(env, static_cast<double>(usage.value)))
                          : env.Null());
  result.Set("remapped", SomeKeyboardMapsFnToNoAction());
  return result;
}

}  // namespace insertion
