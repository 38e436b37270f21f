#include "command_line.h"

#include <string_view>

namespace pelloran {

namespace {

constexpr char kKeys[] = "fn, right-option, right-command, right-control, dictation or globe";

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, TriggerKey* key, std::string* error) {
  *key = TriggerKey::kFn;
  if (argc <= 1) return true;
  if (argc != 3 || std::string_view(argv[1]) != "--key") {
    *error = std::string("Usage: pelloran [--key KEY], KEY one of ") + kKeys;
    return false;
  }
  if (parseTriggerKey(argv[2], key)) return true;
  // The name itself is left out: it may not even be UTF-8, and the line must stay valid.
  *error = std::string("Unknown key: --key takes ") + kKeys;
  return false;
}

}  // namespace pelloran
