// postKeyChord and typeText: reading their arguments and posting the events.
#include <cmath>

#include "arguments.h"
#include "core/key_flags.h"
#include "core/keyboard_posting.h"
#include "functions.h"
#include "napi_status.h"
#include "results.h"

namespace ostwick {
namespace {

// A failed conversion leaves its error pending and counts as 0; the call goes on.
uint32_t ToUint32(Napi::Env env, napi_value value) {
  uint32_t number = 0;
  if (!ThrowIfFailed(env, napi_get_value_uint32(env, value, &number))) return 0;
  return number;
}

// NaN and the infinities convert to 0, which is a real key (A): they name no key at all. A failed
// read leaves its error pending and counts as finite, as 0 would.
bool IsFinite(Napi::Env env, napi_value value) {
  double number = 0;
  if (!ThrowIfFailed(env, napi_get_value_double(env, value, &number))) return true;
  return std::isfinite(number);
}

// The optional second argument: a number, or 0 whatever else it is.
uint32_t ModifierMask(const Napi::CallbackInfo& info) {
  if (info.Length() < 2 || info[1] == nullptr) return 0;
  napi_valuetype type;
  if (!ThrowIfFailed(info.Env(), napi_typeof(info.Env(), info[1], &type))) return 0;
  return type == napi_number ? ToUint32(info.Env(), info[1]) : 0;
}

}  // namespace

Napi::Value PostKeyChord(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Value key = RequiredArgument(info, 0, napi_number);
  if (key.IsEmpty() || !IsFinite(env, key)) return MakeBooleanResult(env, false);
  // A virtual key code is 16 bits wide; the higher bits are dropped.
  auto keyCode = static_cast<CGKeyCode>(ToUint32(env, key) & 0xFFFFu);
  uint32_t mask = ModifierMask(info);
  return MakeBooleanResult(env, core::PostChord(keyCode, core::FlagsForModifierMask(mask)));
}

Napi::Value TypeText(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Value text = RequiredArgument(info, 0, napi_string);
  if (text.IsEmpty()) return MakeBooleanResult(env, false);
  // The one copy of the text. A failed read throws and gives "", which posts nothing.
  std::u16string units = text.As<Napi::String>().Utf16Value();
  return MakeBooleanResult(env, core::PostText(units));
}

}  // namespace ostwick
