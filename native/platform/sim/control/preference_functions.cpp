// The current user's preferences: setting a key of a domain, at this host's level or any host's.
#include <napi.h>

#include <cmath>
#include <optional>
#include <string>

#include "arguments.h"
#include "functions.h"
#include "sim/preferences.h"

namespace simcontrol {
namespace {

// Property lists nest; a value deeper than this is refused rather than risk the stack.
constexpr int kMaxDepth = 32;

bool ReadPreferenceValue(Napi::Env env, Napi::Value value, int depth, sim::PreferenceValue* out) {
  using Kind = sim::PreferenceValue::Kind;
  if (depth > kMaxDepth) {
    FailType(env, "setPreference: value nests too deep");
    return false;
  }
  if (value.IsNumber()) {
    double number = value.As<Napi::Number>().DoubleValue();
    if (std::trunc(number) == number && std::fabs(number) <= 9007199254740991.0) {
      out->kind = Kind::kInteger;
      out->integer = static_cast<int64_t>(number);
    } else {
      out->kind = Kind::kReal;
      out->real = number;
    }
    return true;
  }
  if (value.IsBoolean()) {
    out->kind = Kind::kBoolean;
    out->boolean = value.As<Napi::Boolean>().Value();
    return true;
  }
  if (value.IsString()) {
    out->kind = Kind::kString;
    return ReadString16(env, value, "setPreference: value", &out->string);
  }
  if (value.IsArray()) {
    Napi::Array array = value.As<Napi::Array>();
    out->kind = Kind::kArray;
    for (uint32_t i = 0; i < array.Length(); ++i) {
      Napi::Value item = array.Get(i);
      if (env.IsExceptionPending()) return false;
      sim::PreferenceValue read;
      if (!ReadPreferenceValue(env, item, depth + 1, &read)) return false;
      out->items.push_back(std::move(read));
    }
    return true;
  }
  if (value.IsObject() && !value.IsFunction()) {
    Napi::Object object = value.As<Napi::Object>();
    Napi::Array names = object.GetPropertyNames();
    if (env.IsExceptionPending()) return false;
    out->kind = Kind::kDictionary;
    for (uint32_t i = 0; i < names.Length(); ++i) {
      Napi::Value name = names.Get(i);
      std::u16string key;
      if (!ReadString16(env, name, "setPreference: a dictionary key", &key)) return false;
      Napi::Value item = object.Get(name);
      if (env.IsExceptionPending()) return false;
      sim::PreferenceValue read;
      if (!ReadPreferenceValue(env, item, depth + 1, &read)) return false;
      out->entries.emplace_back(std::move(key), std::move(read));
    }
    return true;
  }
  FailType(env, "setPreference: value must be a number, boolean, string, array or object, or null");
  return false;
}

}  // namespace

// setPreference(domain, key, value, currentHost): null or undefined removes the key.
Napi::Value SetPreference(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::u16string domain;
  std::u16string key;
  bool currentHost;
  if (!ReadString16(env, Argument(info, 0), "setPreference: domain", &domain) ||
      !ReadString16(env, Argument(info, 1), "setPreference: key", &key) ||
      !ReadBoolean(env, Argument(info, 3), "setPreference: currentHost", &currentHost)) {
    return Napi::Value();
  }
  Napi::Value given = Argument(info, 2);
  std::optional<sim::PreferenceValue> value;
  if (!given.IsNull() && !given.IsUndefined()) {
    sim::PreferenceValue read;
    if (!ReadPreferenceValue(env, given, 0, &read)) return Napi::Value();
    value = std::move(read);
  }
  sim::SetPreference(domain, key, currentHost, std::move(value));
  return env.Undefined();
}

}  // namespace simcontrol
