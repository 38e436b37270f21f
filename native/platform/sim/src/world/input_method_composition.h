// The input methods of the simulated desktop's applications: what a composing method does with
// the keys its application reads, and which method the application with keyboard focus types
// with (the text input sources report its input mode).
#pragma once

#include "sim/text_field.h"
#include "world/world.h"

namespace sim {

// Caller holds the world lock. Whether the application's input method takes the key, read as the
// application reads it (units, or the layout's characters), into its composition: then the field
// sees nothing of it. A key that types goes into the composition; while the composition holds
// text, Delete takes its last character back, Escape drops it, and every other key stays with
// the method. With an empty composition, keys that edit (Return, Delete, the arrows) reach the
// field as without a method. False, taking nothing, for an application without one.
bool ComposeKey(ApplicationRecord* application, const KeyPress& read);

// The index in InputMethodTables() of the input method the application with keyboard focus types
// with, or -1 for none. Caller holds neither the world lock nor the object registry.
int KeyFocusInputMethod();

}  // namespace sim
