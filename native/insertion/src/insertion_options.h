// The options of insertText as JavaScript gives them, checked and turned into Options.
#pragma once

#include <napi.h>

#include "core/insertion_request.h"

namespace insertion {

// False with a TypeError pending for an option of the wrong kind; undefined and null mean the
// defaults.
bool ReadOptions(Napi::Value value, Options* options);

}  // namespace insertion
