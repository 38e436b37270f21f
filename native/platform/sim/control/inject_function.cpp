// inject(operation, {skip, count, result, withValue, attribute}).
#include "arguments.h"
#include "functions.h"
#include "sim/failures.h"

namespace simcontrol {

Napi::Value Inject(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::string operation;
  Napi::Object options;
  if (!ReadString8(env, Argument(info, 0), "inject: operation", &operation) ||
      !ReadOptions(info, 1, "inject: options", &options)) {
    return Napi::Value();
  }
  sim::Injection injection;
  Napi::Value value;
  int64_t number;

  if (!Property(env, options, "skip", &value)) return Napi::Value();
  if (!value.IsUndefined()) {
    if (!ReadInteger(env, value, "inject: skip", &number)) return Napi::Value();
    injection.skip = static_cast<int>(number);
  }
  if (!Property(env, options, "count", &value)) return Napi::Value();
  if (!value.IsUndefined()) {
    if (!ReadInteger(env, value, "inject: count", &number)) return Napi::Value();
    injection.count = static_cast<int>(number);
  }
  if (!Property(env, options, "result", &value)) return Napi::Value();
  if (!value.IsUndefined()) {
    if (!ReadInteger(env, value, "inject: result", &number)) return Napi::Value();
    injection.result = static_cast<int32_t>(number);
  }
  if (!Property(env, options, "withValue", &value)) return Napi::Value();
  if (!value.IsUndefined() && !ReadBoolean(env, value, "inject: withValue", &injection.withValue)) {
    return Napi::Value();
  }
  if (!Property(env, options, "attribute", &value)) return Napi::Value();
  if (!value.IsUndefined()) {
    std::string attribute;
    if (!ReadString8(env, value, "inject: attribute", &attribute)) return Napi::Value();
    injection.attribute = attribute;
  }
  if (!sim::InjectFailure(operation, injection)) {
    return Fail(env, "inject: unknown operation \"" + operation + "\" or negative skip/count");
  }
  return env.Undefined();
}

}  // namespace simcontrol
