// Reading the control module's arguments. Every reader checks the JavaScript type before any
// As<T>(); on a mismatch it throws a TypeError naming the function and returns false.
#pragma once

#include <napi.h>

#include <cstdint>
#include <string>

#include "sim/desktop.h"

namespace simcontrol {

// A pending exception, thrown as an Error with this message; returns an empty value.
Napi::Value Fail(Napi::Env env, const std::string& message);
Napi::Value FailType(Napi::Env env, const std::string& message);

// The argument at index, or undefined when the call passed fewer.
Napi::Value Argument(const Napi::CallbackInfo& info, size_t index);

bool ReadInteger(Napi::Env env, Napi::Value value, const char* what, int64_t* out);
bool ReadBoolean(Napi::Env env, Napi::Value value, const char* what, bool* out);
bool ReadString16(Napi::Env env, Napi::Value value, const char* what, std::u16string* out);
bool ReadString8(Napi::Env env, Napi::Value value, const char* what, std::string* out);

// The options object at index: absent or undefined gives an empty object handle and true.
bool ReadOptions(const Napi::CallbackInfo& info, size_t index, const char* what, Napi::Object* out);
// A property of an options object; false only when reading it threw. Undefined when missing.
bool Property(Napi::Env env, Napi::Object options, const char* key, Napi::Value* out);

// text, number, boolean, {range: {location, length}}, {point: {x, y}}, or null for none.
bool ReadElementValue(Napi::Env env, Napi::Value value, const char* what, sim::ElementValue* out);

}  // namespace simcontrol
