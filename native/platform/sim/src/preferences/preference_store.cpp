#include "preferences/preference_store.h"

#include <map>
#include <mutex>

namespace sim {
namespace {

struct Store {
  std::mutex mutex;  // taken alone
  // (domain, this host's level) to the keys set there.
  std::map<std::pair<std::u16string, bool>, std::map<std::u16string, PreferenceValue>> domains;
};

Store& TheStore() {
  static Store* store = new Store();  // never destroyed: detached threads may still read it
  return *store;
}

}  // namespace

void SetPreference(const std::u16string& domain, const std::u16string& key, bool currentHost,
                   std::optional<PreferenceValue> value) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  auto& keys = store.domains[{domain, currentHost}];
  if (value.has_value()) {
    keys[key] = std::move(*value);
  } else {
    keys.erase(key);
  }
}

void ResetPreferences() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.domains.clear();
}

std::optional<PreferenceValue> StoredPreference(const std::u16string& domain,
                                                const std::u16string& key, bool currentHost) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  auto found = store.domains.find({domain, currentHost});
  if (found == store.domains.end()) return std::nullopt;
  auto value = found->second.find(key);
  if (value == found->second.end()) return std::nullopt;
  return value->second;
}

std::vector<std::u16string> StoredPreferenceKeys(const std::u16string& domain, bool currentHost) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  std::vector<std::u16string> keys;
  auto found = store.domains.find({domain, currentHost});
  if (found == store.domains.end()) return keys;
  for (const auto& entry : found->second) keys.push_back(entry.first);
  return keys;
}

}  // namespace sim
