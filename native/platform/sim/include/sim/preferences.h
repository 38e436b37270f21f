// The current user's preferences on the simulated desktop, as tests set them: what
// CFPreferencesCopyAppValue, CFPreferencesCopyValue and CFPreferencesCopyKeyList read
// (sim/core_foundation.h). Empty after a reset, as on an account where nothing was ever changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// A property list value, as a preference holds one.
struct PreferenceValue {
  enum class Kind { kInteger, kReal, kBoolean, kString, kArray, kDictionary };
  Kind kind = Kind::kInteger;
  int64_t integer = 0;
  double real = 0;
  bool boolean = false;
  std::u16string string;
  std::vector<PreferenceValue> items;                               // an array's
  std::vector<std::pair<std::u16string, PreferenceValue>> entries;  // a dictionary's
};

// Sets the key in the domain (an application's identifier, or "kCFPreferencesAnyApplication" for
// the global domain) at this host's level or at the any-host level; no value removes it.
void SetPreference(const std::u16string& domain, const std::u16string& key, bool currentHost,
                   std::optional<PreferenceValue> value);

// Forgets every preference.
void ResetPreferences();

}  // namespace sim
