// The current keyboard layout: choosing it, and reading which one it is.
#include <napi.h>

#include <string>

#include "arguments.h"
#include "functions.h"
#include "sim/keyboard_layout.h"

namespace simcontrol {

Napi::Value SetKeyboardLayout(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::string name;
  if (!ReadString8(env, Argument(info, 0), "setKeyboardLayout: name", &name)) {
    return Napi::Value();
  }
  if (!sim::SetKeyboardLayout(name)) {
    std::string known;
    for (const std::string& each : sim::KeyboardLayoutNames()) {
      known += (known.empty() ? "" : ", ") + each;
    }
    return Fail(env, "setKeyboardLayout: name must be one of " + known);
  }
  return env.Undefined();
}

Napi::Value KeyboardLayout(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), sim::CurrentKeyboardLayout());
}

}  // namespace simcontrol
