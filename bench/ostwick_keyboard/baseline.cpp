// The baseline: keyboard events made and posted by C++ alone, with the same calls, order and
// chunks as the add-on, so that the JavaScript call's own cost shows as a ratio.
#include <napi.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/text_chunks.h"
#include "platform/core_graphics.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

bool ReadCount(const Napi::CallbackInfo& info, size_t index, uint32_t* count) {
  if (info.Length() <= index || !info[index].IsNumber()) {
    Napi::TypeError::New(info.Env(), "a count is required").ThrowAsJavaScriptException();
    return false;
  }
  *count = info[index].As<Napi::Number>().Uint32Value();
  return true;
}

void PostPair(CGKeyCode key, CGEventFlags flags, const UniChar* units, std::size_t length) {
  CGEventRef down = CGEventCreateKeyboardEvent(nullptr, key, true);
  CGEventRef up = CGEventCreateKeyboardEvent(nullptr, key, false);
  if (units != nullptr) {
    CGEventKeyboardSetUnicodeString(down, length, units);
    CGEventKeyboardSetUnicodeString(up, length, units);
  } else {
    CGEventSetFlags(down, flags);
    CGEventSetFlags(up, flags);
  }
  CGEventPost(kCGHIDEventTap, down);
  CGEventPost(kCGHIDEventTap, up);
  CFRelease(down);
  CFRelease(up);
}

// postText(text, repeat): seconds spent posting the text's events `repeat` times. The chunks are
// found before the clock starts.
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
  for (std::size_t start = 0; start < text.size(); start += ostwick::ChunkLength(text, start)) {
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

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  exports.Set("postText", Napi::Function::New(env, PostText));
  exports.Set("postChords", Napi::Function::New(env, PostChords));
  return exports;
}

}  // namespace

NODE_API_MODULE(ostwick_keyboard_baseline, Init)
