// Where the simulated desktop keeps the current user's preferences (sim/preferences.h), for the
// CFPreferences functions that read them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/preferences.h"

namespace sim {

// The value at exactly this domain and level, if any.
std::optional<PreferenceValue> StoredPreference(const std::u16string& domain,
                                                const std::u16string& key, bool currentHost);

// The keys set at exactly this domain and level, in order.
std::vector<std::u16string> StoredPreferenceKeys(const std::u16string& domain, bool currentHost);

}  // namespace sim
