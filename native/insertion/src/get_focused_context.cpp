// getFocusedContext: the text around the caret of what has keyboard focus, read afresh.
#include <cmath>
#include <string>
#include <utility>

#include "core/focused_context.h"
#include "core/string_attribute.h"
#include "functions.h"
#include "js_range.h"

namespace insertion {
namespace {

constexpr char kUsage[] = "getFocusedContext({ before, after })";

// The option as a count of units, its default when missing (undefined). A value of another type
// is a TypeError, a number that is no whole count from 0 to kMaxContextUnits a RangeError; either
// gives false with the exception pending.
bool ReadUnits(Napi::Object options, const char* name, std::size_t* units) {
  Napi::Env env = options.Env();
  Napi::Value value = options.Get(name);
  if (value.IsEmpty()) return false;
  if (value.IsUndefined()) return true;
  if (!value.IsNumber()) {
    Napi::TypeError::New(env, std::string(kUsage) + ": " + name + " must be a number")
        .ThrowAsJavaScriptException();
    return false;
  }
  const double number = value.As<Napi::Number>().DoubleValue();
  if (!(number >= 0 && number <= static_cast<double>(kMaxContextUnits)) ||
      std::floor(number) != number) {
    Napi::RangeError::New(env, std::string(kUsage) + ": " + name +
                                   " must be a whole number of UTF-16 units from 0 to " +
                                   std::to_string(kMaxContextUnits))
        .ThrowAsJavaScriptException();
    return false;
  }
  *units = static_cast<std::size_t>(number);
  return true;
}

bool ReadArguments(const Napi::CallbackInfo& info, std::size_t* before, std::size_t* after) {
  if (info.Length() == 0 || info[0].IsUndefined() || info[0].IsNull()) return true;
  if (!info[0].IsObject()) {
    Napi::TypeError::New(info.Env(), std::string(kUsage) + ": options must be an object")
        .ThrowAsJavaScriptException();
    return false;
  }
  Napi::Object options = info[0].As<Napi::Object>();
  return ReadUnits(options, "before", before) && ReadUnits(options, "after", after);
}

Napi::String StringOrEmpty(Napi::Env env, CFStringRef string) {
  return Napi::String::New(env, string == nullptr ? std::u16string() : core::UnitsOf(string));
}

Napi::Value RangeOrNull(Napi::Env env, const FocusedContext& context) {
  if (!context.hasRange) return env.Null();
  return RangeObject(env, static_cast<double>(context.range.location),
                     static_cast<double>(context.range.length));
}

Napi::Value BoundsOrNull(Napi::Env env, const FocusedContext& context) {
  if (!context.hasBounds) return env.Null();
  Napi::Object bounds = Napi::Object::New(env);
  bounds.Set("x", context.bounds.x);
  bounds.Set("y", context.bounds.y);
  bounds.Set("width", context.bounds.width);
  bounds.Set("height", context.bounds.height);
  return bounds;
}

}  // namespace

// Null when nothing has keyboard focus, or it cannot be asked or read (as captureTarget); an
// exception for bad arguments, and when a Node-API call fails.
Napi::Value GetFocusedContext(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::size_t before = kDefaultContextBefore;
  std::size_t after = kDefaultContextAfter;
  if (!ReadArguments(info, &before, &after)) return Napi::Value();
  FocusedContext context;
  if (!ReadFocusedContext(before, after, &context)) return env.Null();
  Napi::Object result = Napi::Object::New(env);
  result.Set("before", Napi::String::New(env, context.before));
  result.Set("selection", Napi::String::New(env, context.selection));
  result.Set("after", Napi::String::New(env, context.after));
  result.Set("range", RangeOrNull(env, context));
  result.Set("role", StringOrEmpty(env, context.role.get()));
  result.Set("subrole", StringOrEmpty(env, context.subrole.get()));
  result.Set("password", context.password);
  result.Set("bounds", BoundsOrNull(env, context));
  return result;
}

}  // namespace insertion
