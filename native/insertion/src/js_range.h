// A text range as the add-on's functions give it to JavaScript.
#pragma once

#include <napi.h>

namespace insertion {

// { location, length } in UTF-16 units.
Napi::Object RangeObject(Napi::Env env, double location, double length);

}  // namespace insertion
