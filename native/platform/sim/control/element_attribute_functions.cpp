// An element's attributes that tests set: "AXSubrole" (which makes a text field a secure one),
// "AXRole", and whether clients may set its "AXSelectedText".
#include <napi.h>

#include <cstdint>
#include <optional>
#include <string>

#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"

namespace simcontrol {
namespace {

// (element, text or null): the attribute's text, null for none.
Napi::Value SetTextAttribute(const Napi::CallbackInfo& info, const std::string& name,
                             bool (*set)(int, std::optional<std::u16string>)) {
  Napi::Env env = info.Env();
  int64_t element;
  if (!ReadInteger(env, Argument(info, 0), (name + ": element").c_str(), &element)) {
    return Napi::Value();
  }
  std::optional<std::u16string> text;
  Napi::Value value = Argument(info, 1);
  if (!value.IsNull() && !value.IsUndefined()) {
    std::u16string read;
    if (!ReadString16(env, value, (name + ": text").c_str(), &read)) return Napi::Value();
    text = std::move(read);
  }
  if (!set(static_cast<int>(element), std::move(text)))
    return Fail(env, name + ": no such element");
  return env.Undefined();
}

}  // namespace

Napi::Value SetSubrole(const Napi::CallbackInfo& info) {
  return SetTextAttribute(info, "setSubrole", sim::SetElementSubrole);
}

Napi::Value SetRole(const Napi::CallbackInfo& info) {
  return SetTextAttribute(info, "setRole", sim::SetElementRole);
}

// (element, settable)
Napi::Value SetSelectedTextSettable(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int64_t element;
  bool settable;
  if (!ReadInteger(env, Argument(info, 0), "setSelectedTextSettable: element", &element) ||
      !ReadBoolean(env, Argument(info, 1), "setSelectedTextSettable: settable", &settable)) {
    return Napi::Value();
  }
  if (!sim::SetSelectedTextSettable(static_cast<int>(element), settable)) {
    return Fail(env, "setSelectedTextSettable: no such element");
  }
  return env.Undefined();
}

}  // namespace simcontrol
