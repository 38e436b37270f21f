// The CoreFoundation value objects of the simulated desktop, for the other parts of the
// stand-in that make or read them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core_foundation/object.h"

namespace sim {

// A string's text in the storage the framework gives it: eight bits when every unit is ASCII,
// else UTF-16 units, NUL-terminated either way. Since macOS 10.9 the framework's eight-bit
// encoding is ASCII whatever the system encoding (CFString.c,
// __CFStringComputeEightBitStringEncoding), so text with any unit from 0x80 up, Latin-1 included,
// is kept in UTF-16. Made apart from any string, and so without the registry, so that it can be
// made while the world is locked and a string made around it after.
class StringStorage {
 public:
  explicit StringStorage(std::u16string_view units);

 private:
  friend struct ::__CFString;
  std::unique_ptr<char[]> ascii_;
  std::unique_ptr<char16_t[]> units_;
  std::size_t size_;
};

}  // namespace sim

struct __CFString : sim::Object {
  // A constant over static text, usable before anything runs (the run loop mode names).
  constexpr __CFString(const char16_t* literal, std::size_t size)
      : Object(sim::kTypeString), data_(literal), size_(size) {}
  explicit __CFString(std::u16string_view units) : __CFString(sim::StringStorage(units)) {}
  explicit __CFString(sim::StringStorage&& storage);
  ~__CFString() override { DropContents(); }
  void DropContents() override;
  bool Equals(const Object& other) const override;
  std::string Describe() const override;
  // The text's UTF-16 units. Text kept in eight bits gets them made on first use, which only the
  // stand-in's own look-ups of names need.
  std::u16string_view text() const;
  std::size_t length() const { return size_; }
  // The text in eight bits, NUL-terminated, when every unit is ASCII: the framework keeps such
  // text that way only, and hands out no UTF-16 storage for it. Null otherwise.
  const char* ascii() const { return ascii_; }

 private:
  mutable const char16_t* data_;  // null for eight-bit text until text() makes it
  std::size_t size_;
  mutable bool owned_ = false;
  char* ascii_ = nullptr;
  mutable std::once_flag widened_;
};

struct __CFNumber : sim::Object {
  // The type is the storage type the framework reports: 32-bit integers stay 32-bit, every
  // native-width integer is 64-bit, and reals are 64-bit floats.
  __CFNumber(CFNumberType type, long long integer, double real)
      : Object(sim::kTypeNumber),
        type(type),
        isFloat(type == kCFNumberFloat64Type),
        integer(integer),
        real(real) {}
  bool Equals(const Object& other) const override;
  std::string Describe() const override;
  CFNumberType type;
  bool isFloat;
  long long integer;
  double real;
};

struct __CFBoolean : sim::Object {
  constexpr explicit __CFBoolean(bool value) : Object(sim::kTypeBoolean), value(value) {}
  std::string Describe() const override { return value ? "CFBoolean true" : "CFBoolean false"; }
  bool value;
};

struct __CFArray : sim::Object {
  __CFArray() : Object(sim::kTypeArray) {}
  void DropContents() override;
  std::string Describe() const override;
  std::vector<sim::Object*> values;  // each retained by the array
};

struct __CFDictionary : sim::Object {
  __CFDictionary() : Object(sim::kTypeDictionary) {}
  void DropContents() override;
  std::string Describe() const override;
  std::vector<std::pair<sim::Object*, sim::Object*>> entries;  // insertion order, all retained
};

namespace sim {

// A new string with one reference owned by the caller.
CFStringRef NewString(std::u16string_view units);
CFStringRef NewString(StringStorage&& storage);
// The text of a string reference; false after a fault when it is not a live string.
bool StringText(CFStringRef string, const char* operation, std::u16string_view* text);
std::string ToUtf8(std::u16string_view units);     // unpaired surrogates become U+FFFD
std::u16string FromUtf8(const std::string& utf8);  // invalid sequences become U+FFFD
// The exact conversions of platform strings: false for an unpaired surrogate, or for bytes that
// are not UTF-8.
bool ToUtf8Exact(std::u16string_view units, std::string* utf8);
bool FromUtf8Exact(const std::string& utf8, std::u16string* units);

// Starts the count of CopiedStringUnits (sim/objects.h) again, for a reset.
void ResetCopiedStringUnits();

CFNumberRef NewInteger(long long value);
CFNumberRef NewReal(double value);

}  // namespace sim
