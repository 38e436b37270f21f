// Reading the arguments of the JavaScript functions. Types are matched exactly, with nothing
// coerced: a numeric string is not a number and a string object is not a string.
#pragma once

#include <napi.h>

namespace ostwick {

// The argument at `index` (0-based) when it is present and its type is exactly `type`; an empty
// value otherwise. A failing type query is thrown into JavaScript and counts as the wrong type.
Napi::Value RequiredArgument(const Napi::CallbackInfo& info, size_t index, napi_valuetype type);

}  // namespace ostwick
