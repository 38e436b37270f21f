#include "core/element_value.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace core {
namespace {

bool IsHighSurrogate(UniChar unit) { return (unit & 0xFC00) == 0xD800; }
bool IsLowSurrogate(UniChar unit) { return (unit & 0xFC00) == 0xDC00; }

// Where the text ends (its first NUL, or its length), whether every unit before that fits in
// Latin-1, and whether the whole text pairs its surrogates, as a UTF-8 form needs.
struct Scan {
  std::size_t end;
  bool latin1;
  bool paired;
};

UniChar BitsOf(const UniChar* units, std::size_t length) {
  UniChar bits = 0;
  for (std::size_t i = 0; i < length; ++i) bits |= units[i];
  return bits;
}

// One pass decides the form, the pairing and whether there is a NUL: three OR reductions and no
// branch per unit, which compilers vectorize. A unit is a high surrogate exactly when the next
// is a low one, and the text neither starts with a low one nor ends with a high one. Only text
// that holds a NUL, which is rare, is walked again up to its first NUL.
Scan ScanUnits(const UniChar* units, std::size_t length) {
  if (length == 0) return Scan{0, true, true};
  unsigned bad = static_cast<unsigned>(IsLowSurrogate(units[0])) |
                 static_cast<unsigned>(IsHighSurrogate(units[length - 1]));
  UniChar bits = units[length - 1];
  unsigned nul = static_cast<unsigned>(units[length - 1] == 0);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    bits |= units[i];
    nul |= static_cast<unsigned>(units[i] == 0);
    bad |= static_cast<unsigned>(IsHighSurrogate(units[i])) ^
           static_cast<unsigned>(IsLowSurrogate(units[i + 1]));
  }
  Scan scan{length, (bits & 0xFF00) == 0, bad == 0};
  if (!scan.paired || nul == 0) return scan;
  scan.end = static_cast<std::size_t>(std::find(units, units + length, UniChar{0}) - units);
  scan.latin1 = (BitsOf(units, scan.end) & 0xFF00) == 0;
  return scan;
}

}  // namespace

ElementText ElementText::BorrowLatin1(platform::CfPtr<CFTypeRef> string, const char* bytes,
                                      std::size_t length) {
  ElementText text;
  text.string_ = std::move(string);
  text.borrowedLatin1_ = bytes;
  text.length_ = length;
  text.form_ = Form::kLatin1;
  return text;
}

ElementText ElementText::BorrowUtf16(platform::CfPtr<CFTypeRef> string, const UniChar* units,
                                     std::size_t length) {
  ElementText text;
  text.string_ = std::move(string);
  // UniChar and char16_t are both the platform's 16-bit unit.
  text.borrowedUtf16_ = reinterpret_cast<const char16_t*>(units);
  text.length_ = length;
  text.form_ = Form::kUtf16;
  return text;
}

ElementText ElementText::OwnLatin1(std::string bytes) {
  ElementText text;
  text.length_ = bytes.size();
  text.ownLatin1_ = std::move(bytes);
  text.form_ = Form::kLatin1;
  return text;
}

ElementText ElementText::OwnUtf16(std::u16string units) {
  ElementText text;
  text.length_ = units.size();
  text.ownUtf16_ = std::move(units);
  text.form_ = Form::kUtf16;
  return text;
}

bool ElementText::Keep() {
  if (!string_) return false;
  auto copy = platform::CfPtr<CFTypeRef>::Adopt(
      CFStringCreateCopy(kCFAllocatorDefault, static_cast<CFStringRef>(string_.get())));
  if (!copy) return false;
  // A copy may keep its text otherwise than the original did.
  CFStringRef kept = static_cast<CFStringRef>(copy.get());
  if (form_ == Form::kLatin1) {
    const char* bytes = CFStringGetCStringPtr(kept, kCFStringEncodingISOLatin1);
    if (bytes == nullptr) return false;
    borrowedLatin1_ = bytes;
  } else {
    const UniChar* units = CFStringGetCharactersPtr(kept);
    if (units == nullptr) return false;
    borrowedUtf16_ = reinterpret_cast<const char16_t*>(units);
  }
  string_ = std::move(copy);
  return true;
}

ElementText ReadElementValue(AXUIElementRef element, AXError* copied) {
  if (copied != nullptr) *copied = kAXErrorSuccess;
  if (element == nullptr) return ElementText();

  platform::CfPtr<CFTypeRef> value;
  AXError result = AXUIElementCopyAttributeValue(element, CFSTR("AXValue"), value.out());
  if (copied != nullptr) *copied = result;
  if (result != kAXErrorSuccess || !value) return ElementText();
  if (CFGetTypeID(value.get()) != CFStringGetTypeID()) return ElementText();

  CFStringRef text = static_cast<CFStringRef>(value.get());
  CFIndex length = CFStringGetLength(text);
  // Text longer than the platform can size a UTF-8 form for has none, and reads as empty.
  if (CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) < 0) return ElementText();
  const std::size_t size = static_cast<std::size_t>(length);

  // Text the platform keeps in eight bits, which it does for ASCII text only (CFString.c): Latin-1
  // already, and no unit can be a surrogate. Latin-1 beyond ASCII comes as UTF-16, below.
  if (const char* bytes = CFStringGetCStringPtr(text, kCFStringEncodingISOLatin1)) {
    const void* nul = std::memchr(bytes, '\0', size);
    std::size_t end =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
    return ElementText::BorrowLatin1(std::move(value), bytes, end);
  }

  // The platform's UTF-16 storage where it hands it out, otherwise one copy of the units.
  const UniChar* units = CFStringGetCharactersPtr(text);
  std::u16string copy;
  if (units == nullptr) {
    copy.resize(size);
    CFStringGetCharacters(text, CFRange{0, length}, reinterpret_cast<UniChar*>(&copy[0]));
    units = reinterpret_cast<const UniChar*>(copy.data());
  }
  Scan scan = ScanUnits(units, size);
  if (!scan.paired) return ElementText();
  if (scan.latin1) {
    std::string bytes(scan.end, '\0');
    for (std::size_t i = 0; i < scan.end; ++i) bytes[i] = static_cast<char>(units[i]);
    return ElementText::OwnLatin1(std::move(bytes));
  }
  if (copy.empty()) return ElementText::BorrowUtf16(std::move(value), units, scan.end);
  copy.resize(scan.end);
  return ElementText::OwnUtf16(std::move(copy));
}

}  // namespace core
