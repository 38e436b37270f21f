// UTF-16 units as a JavaScript string, unit for unit.
#pragma once

#include <napi.h>

#include <string_view>

namespace simcontrol {

// The host's UTF-16 string creation replaces unpaired surrogates; String.fromCharCode keeps every
// unit as it is. Empty, with an exception pending, when the host's String cannot be used.
Napi::Value UnitString(Napi::Env env, std::u16string_view units, const char* what);

}  // namespace simcontrol
