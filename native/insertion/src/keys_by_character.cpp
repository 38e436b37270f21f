// keyboardLayout and postChord: the current keyboard layout, and a key chord by the character
// its key types there.
#include <optional>
#include <string>

#include "core/character_chord.h"
#include "core/key_flags.h"
#include "core/state_lock.h"
#include "functions.h"

namespace insertion {
namespace {

// The first argument when it is a string of one or two UTF-16 units, the most one character
// takes; nullopt for anything else, and for a longer string without copying it. Types are
// matched exactly, as in ostwick: a string object is not a string.
std::optional<std::u16string> ShortString(const Napi::CallbackInfo& info) {
  if (info.Length() < 1 || !info[0].IsString()) return std::nullopt;
  Napi::Env env = info.Env();
  std::size_t length = 0;
  if (napi_get_value_string_utf16(env, info[0], nullptr, 0, &length) != napi_ok) {
    Napi::Error::New(env).ThrowAsJavaScriptException();
    return std::nullopt;
  }
  if (length == 0 || length > 2) return std::nullopt;
  char16_t units[3];
  if (napi_get_value_string_utf16(env, info[0], units, 3, &length) != napi_ok) {
    Napi::Error::New(env).ThrowAsJavaScriptException();
    return std::nullopt;
  }
  return std::u16string(units, length);
}

// The optional second argument: a number, or 0 whatever else it is, as postKeyChord takes it.
uint32_t ModifierMask(const Napi::CallbackInfo& info) {
  if (info.Length() < 2 || !info[1].IsNumber()) return 0;
  return info[1].As<Napi::Number>().Uint32Value();
}

}  // namespace

// Any arguments are ignored. Null when the text input sources report no keyboard layout.
Napi::Value KeyboardLayout(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::optional<layouts::KeyboardLayoutInfo> layout;
  {
    auto lock = core::LockState();
    layout = AddonKeyboardLayouts().Current();
  }
  if (!layout) return env.Null();
  Napi::Object result = Napi::Object::New(env);
  result.Set("id", layout->inputSourceId);
  result.Set("name", layout->localizedName);
  return result;
}

Napi::Value PostChord(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::optional<std::u16string> character = ShortString(info);
  if (!character) return Napi::Boolean::New(env, false);
  const CGEventFlags modifiers = core::FlagsForModifierMask(ModifierMask(info));
  bool posted;
  {
    auto lock = core::LockState();
    posted = PostCharacterChord(AddonKeyboardLayouts(), *character, modifiers);
  }
  return Napi::Boolean::New(env, posted);
}

}  // namespace insertion
