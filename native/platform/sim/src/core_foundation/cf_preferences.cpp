// CFPreferences of the simulated desktop: the current user's preferences that tests set
// (sim/preferences.h), handed out as new property list objects the caller releases. The search
// order of CFPreferencesCopyAppValue is the framework's (CFPreferences.h: the application's domain,
// then the global one; CFPreferences.c searches each domain's current-host level before its
// any-host level).
#include <optional>
#include <string>
#include <vector>

#include "core_foundation/cf_values.h"
#include "instrumentation/call_trace.h"
#include "preferences/preference_store.h"
#include "sim/core_foundation.h"

namespace {

using sim::PreferenceValue;

CFPropertyListRef NewPropertyList(const PreferenceValue& value) {
  switch (value.kind) {
    case PreferenceValue::Kind::kInteger:
      return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value.integer);
    case PreferenceValue::Kind::kReal:
      return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &value.real);
    case PreferenceValue::Kind::kBoolean:
      return CFRetain(value.boolean ? kCFBooleanTrue : kCFBooleanFalse);
    case PreferenceValue::Kind::kString:
      return sim::NewString(value.string);
    case PreferenceValue::Kind::kArray: {
      std::vector<const void*> items;
      for (const PreferenceValue& item : value.items) items.push_back(NewPropertyList(item));
      CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, items.data(),
                                       static_cast<CFIndex>(items.size()), &kCFTypeArrayCallBacks);
      for (const void* item : items) CFRelease(item);
      return array;
    }
    case PreferenceValue::Kind::kDictionary: {
      CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
          kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
      for (const auto& [key, item] : value.entries) {
        CFStringRef name = sim::NewString(key);
        CFPropertyListRef made = NewPropertyList(item);
        CFDictionarySetValue(dictionary, name, made);
        CFRelease(made);
        CFRelease(name);
      }
      return dictionary;
    }
  }
  return nullptr;
}

bool Text(CFStringRef string, const char* operation, std::u16string* out) {
  std::u16string_view text;
  if (string == nullptr || !sim::StringText(string, operation, &text)) return false;
  *out = std::u16string(text);
  return true;
}

// Whether user and host name a place the stand-in keeps: the current user, at either level.
bool Place(CFStringRef userName, CFStringRef hostName, const char* operation, bool* currentHost) {
  std::u16string user;
  std::u16string host;
  if (!Text(userName, operation, &user) || !Text(hostName, operation, &host)) return false;
  if (user != u"kCFPreferencesCurrentUser") return false;
  if (host != u"kCFPreferencesCurrentHost" && host != u"kCFPreferencesAnyHost") return false;
  *currentHost = host == u"kCFPreferencesCurrentHost";
  return true;
}

}  // namespace

extern "C" {

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) {
  if (sim::Tracing()) sim::TraceCall("CFPreferencesCopyAppValue");
  std::u16string name;
  std::u16string domain;
  if (!Text(key, "CFPreferencesCopyAppValue", &name) ||
      !Text(applicationID, "CFPreferencesCopyAppValue", &domain)) {
    return nullptr;
  }
  for (const std::u16string& each : {domain, std::u16string(u"kCFPreferencesAnyApplication")}) {
    for (bool currentHost : {true, false}) {
      std::optional<PreferenceValue> value = sim::StoredPreference(each, name, currentHost);
      if (value.has_value()) return NewPropertyList(*value);
    }
  }
  return nullptr;
}

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID,
                                         CFStringRef userName, CFStringRef hostName) {
  if (sim::Tracing()) sim::TraceCall("CFPreferencesCopyValue");
  std::u16string name;
  std::u16string domain;
  bool currentHost = false;
  if (!Text(key, "CFPreferencesCopyValue", &name) ||
      !Text(applicationID, "CFPreferencesCopyValue", &domain) ||
      !Place(userName, hostName, "CFPreferencesCopyValue", &currentHost)) {
    return nullptr;
  }
  std::optional<PreferenceValue> value = sim::StoredPreference(domain, name, currentHost);
  return value.has_value() ? NewPropertyList(*value) : nullptr;
}

CFArrayRef CFPreferencesCopyKeyList(CFStringRef applicationID, CFStringRef userName,
                                    CFStringRef hostName) {
  if (sim::Tracing()) sim::TraceCall("CFPreferencesCopyKeyList");
  std::u16string domain;
  bool currentHost = false;
  if (!Text(applicationID, "CFPreferencesCopyKeyList", &domain) ||
      !Place(userName, hostName, "CFPreferencesCopyKeyList", &currentHost)) {
    return nullptr;
  }
  std::vector<std::u16string> keys = sim::StoredPreferenceKeys(domain, currentHost);
  if (keys.empty()) return nullptr;
  std::vector<const void*> names;
  for (const std::u16string& each : keys) names.push_back(sim::NewString(each));
  CFArrayRef list = CFArrayCreate(kCFAllocatorDefault, names.data(),
                                  static_cast<CFIndex>(names.size()), &kCFTypeArrayCallBacks);
  for (const void* each : names) CFRelease(each);
  return list;
}

}  // extern "C"
