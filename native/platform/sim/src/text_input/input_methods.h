// The input methods the simulated desktop's applications may type with, each as the input mode
// that the text input sources report while it is in use. The identifiers and names are those of
// macOS's own input modes (kTISPropertyInputSourceID, kTISPropertyLocalizedName).
#pragma once

#include <cstddef>
#include <string_view>

namespace sim {

struct InputMethodTable {
  const char* name;  // Application::inputMethod's name for it
  const char16_t* inputSourceId;
  const char16_t* localizedName;
};

const InputMethodTable* InputMethodTables(std::size_t* count);
// Its index in InputMethodTables(), or -1 for a name that is none of them (the empty one too).
int FindInputMethod(std::string_view name);

}  // namespace sim
