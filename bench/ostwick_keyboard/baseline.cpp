// The keyboard benchmark's baselines, loaded into the same process and simulated desktop as
// ostwick.node:
//  - typeText(text) and postChord(keyCode, modifiers): plain Node-API functions called from
//    JavaScript that read their arguments and make and post the same events as the add-on, with
//    the least work any implementation must do;
//  - postText(text, repeat) and postChords(key, flags, count): the same events made and posted by
//    C++ alone, timed in C++, the platform's part.
#include <napi.h>

#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "platform/core_graphics.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunkUnits = 20;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// At most kChunkUnits units from `start`, one fewer where the cut would split a surrogate pair.
std::size_t ChunkLength(const char16_t* text, std::size_t size, std::size_t start) {
  if (size - start <= kChunkUnits) return size - start;
  char16_t last = text[start + kChunkUnits - 1];
  char16_t next = text[start + kChunkUnits];
  bool pair = last >= 0xD800 && last < 0xDC00 && next >= 0xDC00 && next < 0xE000;
  return pair ? kChunkUnits - 1 : kChunkUnits;
}

// A key down and its key up, with the modifier flags or the text of a chunk; false when the
// events cannot be made.
bool PostPair(CGKeyCode key, CGEventFlags flags, const UniChar* units, std::size_t length) {
  CGEventRef down = CGEventCreateKeyboardEvent(nullptr, key, true);
  CGEventRef up = CGEventCreateKeyboardEvent(nullptr, key, false);
  bool created = down != nullptr && up != nullptr;
  if (created) {
    // A chunk of text carries no modifier flags, whatever keys are held, as the add-on's.
    CGEventSetFlags(down, units != nullptr ? 0 : flags);
    CGEventSetFlags(up, units != nullptr ? 0 : flags);
    if (units != nullptr) {
      CGEventKeyboardSetUnicodeString(down, length, units);
      CGEventKeyboardSetUnicodeString(up, length, units);
    }
    CGEventPost(kCGHIDEventTap, down);
    CGEventPost(kCGHIDEventTap, up);
  }
  if (down != nullptr) CFRelease(down);
  if (up != nullptr) CFRelease(up);
  return created;
}

bool PostUnits(const char16_t* text, std::size_t size) {
  for (std::size_t start = 0; start < size;) {
    std::size_t length = ChunkLength(text, size, start);
    if (!PostPair(0, 0, reinterpret_cast<const UniChar*>(text + start), length)) return false;
    start += length;
  }
  return true;
}

napi_value Boolean(napi_env env, bool value) {
  napi_value result;
  napi_get_boolean(env, value, &result);
  return result;
}

// typeText(text): false unless text is a string.
napi_value TypeText(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value text;
  napi_get_cb_info(env, info, &argc, &text, nullptr, nullptr);
  size_t size;
  if (napi_get_value_string_utf16(env, text, nullptr, 0, &size) != napi_ok) {
    return Boolean(env, false);
  }
  char16_t* units = new (std::nothrow) char16_t[size + 1];
  if (units == nullptr) return Boolean(env, false);
  napi_get_value_string_utf16(env, text, units, size + 1, &size);
  bool posted = PostUnits(units, size);
  delete[] units;
  return Boolean(env, posted);
}

// postChord(keyCode, modifiers): the modifier bits 1, 2, 4, 8 are Command, Shift, Option and
// Control; a missing or non-number mask is 0.
napi_value PostChord(napi_env env, napi_callback_info info) {
  size_t argc = 2;
  napi_value argv[2];
  napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
  uint32_t key;
  uint32_t mask = 0;
  if (napi_get_value_uint32(env, argv[0], &key) != napi_ok) return Boolean(env, false);
  if (napi_get_value_uint32(env, argv[1], &mask) != napi_ok) mask = 0;
  CGEventFlags flags = 0;
  if (mask & 1u) flags |= kCGEventFlagMaskCommand;
  if (mask & 2u) flags |= kCGEventFlagMaskShift;
  if (mask & 4u) flags |= kCGEventFlagMaskAlternate;
  if (mask & 8u) flags |= kCGEventFlagMaskControl;
  return Boolean(env, PostPair(static_cast<CGKeyCode>(key & 0xFFFFu), flags, nullptr, 0));
}

bool ReadCount(const Napi::CallbackInfo& info, size_t index, uint32_t* count) {
  if (info.Length() <= index || !info[index].IsNumber()) {
    Napi::TypeError::New(info.Env(), "a count is required").ThrowAsJavaScriptException();
    return false;
  }
  *count = info[index].As<Napi::Number>().Uint32Value();
  return true;
}

// postText(text, repeat): seconds spent posting the text's events `repeat` times. The text is
// read and its chunks found before the clock starts.
Napi::Value PostText(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  uint32_t repeat;
  if (info.Length() < 1 || !info[0].IsString() || !ReadCount(info, 1, &repeat)) {
    if (!env.IsExceptionPending())
      Napi::TypeError::New(env, "text required").ThrowAsJavaScriptException();
    return Napi::Value();
  }
  std::u16string text = info[0].As<Napi::String>().Utf16Value();
  std::vector<std::size_t> starts;
  for (std::size_t start = 0; start < text.size();
       start += ChunkLength(text.data(), text.size(), start)) {
    starts.push_back(start);
  }
  starts.push_back(text.size());
  const auto* units = reinterpret_cast<const UniChar*>(text.data());
  Clock::time_point begin = Clock::now();
  for (uint32_t r = 0; r < repeat; ++r) {
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
      PostPair(0, 0, units + starts[i], starts[i + 1] - starts[i]);
    }
  }
  return Napi::Number::New(env, Seconds(begin));
}

// postChords(key, flags, count): seconds spent posting `count` chords.
Napi::Value PostChords(const Napi::CallbackInfo& info) {
  uint32_t key;
  uint32_t flags;
  uint32_t count;
  if (!ReadCount(info, 0, &key) || !ReadCount(info, 1, &flags) || !ReadCount(info, 2, &count)) {
    return Napi::Value();
  }
  Clock::time_point begin = Clock::now();
  for (uint32_t i = 0; i < count; ++i) PostPair(static_cast<CGKeyCode>(key), flags, nullptr, 0);
  return Napi::Number::New(info.Env(), Seconds(begin));
}

// Plain Node-API functions, so that a call from JavaScript costs no more than it must.
void SetPlain(Napi::Env env, Napi::Object exports, const char* name, napi_callback callback) {
  napi_value function;
  if (napi_create_function(env, name, NAPI_AUTO_LENGTH, callback, nullptr, &function) == napi_ok) {
    napi_set_named_property(env, exports, name, function);
  }
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  SetPlain(env, exports, "typeText", TypeText);
  SetPlain(env, exports, "postChord", PostChord);
  exports.Set("postText", Napi::Function::New(env, PostText));
  exports.Set("postChords", Napi::Function::New(env, PostChords));
  return exports;
}

}  // namespace

NODE_API_MODULE(ostwick_keyboard_baseline, Init)
