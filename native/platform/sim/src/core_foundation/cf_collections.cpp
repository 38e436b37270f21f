// CFArray and CFDictionary of the simulated desktop. Both retain what they hold, as the
// CFType callbacks do; they are the only callbacks the stand-in knows.
#include "core_foundation/cf_values.h"

void __CFArray::DropContents() {
  std::vector<sim::Object*> held;
  held.swap(values);
  for (sim::Object* value : held) sim::Release(value);
}

std::string __CFArray::Describe() const { return "CFArray of " + std::to_string(values.size()); }

void __CFDictionary::DropContents() {
  std::vector<std::pair<sim::Object*, sim::Object*>> held;
  held.swap(entries);
  for (auto& entry : held) {
    sim::Release(entry.first);
    sim::Release(entry.second);
  }
}

std::string __CFDictionary::Describe() const {
  return "CFDictionary of " + std::to_string(entries.size());
}

extern "C" {

// Version 0 with no callbacks: the containers retain and release by themselves, so these only
// stand for "CFType" and are never called through.
const CFArrayCallBacks kCFTypeArrayCallBacks = {};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {};

CFTypeID CFArrayGetTypeID(void) { return sim::kTypeArray; }
CFTypeID CFDictionaryGetTypeID(void) { return sim::kTypeDictionary; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks*) {
  if (numValues < 0 || (values == nullptr && numValues > 0)) return nullptr;
  auto* array = new __CFArray();
  for (CFIndex i = 0; i < numValues; ++i) {
    sim::Object* value = sim::Lookup(values[i], "CFArrayCreate");
    if (value == nullptr) {
      delete array;  // never registered, and holds only what it retained so far
      return nullptr;
    }
    sim::Retain(value);
    array->values.push_back(value);
  }
  return sim::Adopt(array);
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
  auto* array = sim::As<__CFArray>(theArray, sim::kTypeArray, "CFArrayGetCount");
  return array != nullptr ? static_cast<CFIndex>(array->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
  auto* array = sim::As<__CFArray>(theArray, sim::kTypeArray, "CFArrayGetValueAtIndex");
  if (array == nullptr || idx < 0 || idx >= static_cast<CFIndex>(array->values.size())) {
    return nullptr;
  }
  return array->values[static_cast<std::size_t>(idx)];
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks*,
                                                 const CFDictionaryValueCallBacks*) {
  return sim::Adopt(new __CFDictionary());
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
  auto* dictionary = sim::As<__CFDictionary>(theDict, sim::kTypeDictionary, "CFDictionarySetValue");
  sim::Object* keyObject = sim::Lookup(key, "CFDictionarySetValue");
  sim::Object* valueObject = sim::Lookup(value, "CFDictionarySetValue");
  if (dictionary == nullptr || keyObject == nullptr || valueObject == nullptr) return;
  sim::Retain(valueObject);
  for (auto& entry : dictionary->entries) {
    if (entry.first->type() == keyObject->type() && entry.first->Equals(*keyObject)) {
      sim::Release(entry.second);
      entry.second = valueObject;
      return;
    }
  }
  sim::Retain(keyObject);
  dictionary->entries.emplace_back(keyObject, valueObject);
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  if (numValues < 0 || ((keys == nullptr || values == nullptr) && numValues > 0)) return nullptr;
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(allocator, numValues, keyCallBacks, valueCallBacks);
  for (CFIndex i = 0; i < numValues; ++i) CFDictionarySetValue(dictionary, keys[i], values[i]);
  return dictionary;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
  auto* dictionary = sim::As<__CFDictionary>(theDict, sim::kTypeDictionary, "CFDictionaryGetCount");
  return dictionary != nullptr ? static_cast<CFIndex>(dictionary->entries.size()) : 0;
}

const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
  auto* dictionary = sim::As<__CFDictionary>(theDict, sim::kTypeDictionary, "CFDictionaryGetValue");
  sim::Object* keyObject = sim::Lookup(key, "CFDictionaryGetValue");
  if (dictionary == nullptr || keyObject == nullptr) return nullptr;
  for (const auto& entry : dictionary->entries) {
    if (entry.first->type() == keyObject->type() && entry.first->Equals(*keyObject)) {
      return entry.second;
    }
  }
  return nullptr;
}

}  // extern "C"

extern "C" void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys,
                                             const void** values) {
  auto* dictionary =
      sim::As<__CFDictionary>(theDict, sim::kTypeDictionary, "CFDictionaryGetKeysAndValues");
  if (dictionary == nullptr) return;
  // In the order the entries were made, which the framework does not promise but tests read.
  for (std::size_t i = 0; i < dictionary->entries.size(); ++i) {
    if (keys != nullptr) keys[i] = dictionary->entries[i].first;
    if (values != nullptr) values[i] = dictionary->entries[i].second;
  }
}
