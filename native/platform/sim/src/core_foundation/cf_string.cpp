// CFString of the simulated desktop: text in eight bits where every unit is ASCII, else UTF-16, as
// the framework keeps it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "core_foundation/cf_values.h"
#include "instrumentation/failure_injection.h"
#include "sim/objects.h"

namespace sim {
namespace {

std::atomic<std::size_t> gCopiedUnits{0};  // by CFStringGetCharacters, since the last reset

// Eight-bit text as UTF-16 units, as the framework widens it.
void Widen(const char* bytes, std::size_t count, char16_t* units) {
  for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
}

// Strict UTF-8 to UTF-16; false on any malformed sequence.
bool DecodeUtf8(const std::string& bytes, std::u16string* units) {
  units->clear();
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    char32_t code;
    std::size_t extra;
    if (lead < 0x80) {
      code = lead;
      extra = 0;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      code = lead & 0x1F;
      extra = 1;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      code = lead & 0x0F;
      extra = 2;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      code = lead & 0x07;
      extra = 3;
    } else {
      return false;
    }
    if (extra > 0 && i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code < 0xE000)) {
      return false;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      units->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units->push_back(static_cast<char16_t>(code));
    }
    i += extra + 1;
  }
  return true;
}

// Writes one code point; the caller has made room for four bytes.
char* PutUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// UTF-16 to UTF-8 into a buffer of `capacity` bytes; an unpaired surrogate fails when strict,
// else becomes U+FFFD. Fails, too, when the text does not fit.
bool EncodeUtf8(std::u16string_view units, bool strict, char* buffer, std::size_t capacity,
                std::size_t* length) {
  char* put = buffer;
  char* const end = buffer + capacity;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    if (code < 0x80 && put < end) {
      *put++ = static_cast<char>(code);
      continue;
    }
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code < 0xE000) {
      if (strict) return false;
      code = 0xFFFD;
    }
    char bytes[4];
    std::size_t size = static_cast<std::size_t>(PutUtf8(code, bytes) - bytes);
    if (static_cast<std::size_t>(end - put) < size) return false;
    for (std::size_t k = 0; k < size; ++k) *put++ = bytes[k];
  }
  *length = static_cast<std::size_t>(put - buffer);
  return true;
}

// The same into a string, sized once for the worst case: at most 3 bytes per unit.
bool EncodeUtf8(std::u16string_view units, bool strict, std::string* out) {
  out->resize(units.size() * 3);
  std::size_t length = 0;
  if (!EncodeUtf8(units, strict, &(*out)[0], out->size(), &length)) {
    out->clear();
    return false;
  }
  out->resize(length);
  return true;
}

}  // namespace

std::size_t CopiedStringUnits() { return gCopiedUnits.load(); }

void ResetCopiedStringUnits() { gCopiedUnits.store(0); }

CFStringRef NewString(std::u16string_view units) { return Adopt(new __CFString(units)); }

CFStringRef NewString(StringStorage&& storage) { return Adopt(new __CFString(std::move(storage))); }

// One pass for ASCII text, which is most text: each stretch is narrowed while its units are
// checked, in a loop the compiler can vectorize.
StringStorage::StringStorage(std::u16string_view units) : size_(units.size()) {
  constexpr std::size_t kStretch = 256;
  ascii_.reset(new char[size_ + 1]);
  for (std::size_t start = 0; start < size_; start += kStretch) {
    const std::size_t end = std::min(size_, start + kStretch);
    char16_t seen = 0;
    for (std::size_t i = start; i < end; ++i) {
      seen |= units[i];
      ascii_[i] = static_cast<char>(units[i]);
    }
    if (seen > 0x7F) {
      ascii_.reset();
      units_.reset(new char16_t[size_ + 1]);
      units.copy(units_.get(), size_);
      units_[size_] = u'\0';
      return;
    }
  }
  ascii_[size_] = '\0';
}

bool StringText(CFStringRef string, const char* operation, std::u16string_view* text) {
  auto* object = As<__CFString>(string, kTypeString, operation);
  if (object == nullptr) return false;
  *text = object->text();
  return true;
}

std::string ToUtf8(std::u16string_view units) {
  std::string out;
  EncodeUtf8(units, false, &out);
  return out;
}

bool ToUtf8Exact(std::u16string_view units, std::string* utf8) {
  return EncodeUtf8(units, true, utf8);
}

bool FromUtf8Exact(const std::string& utf8, std::u16string* units) {
  return DecodeUtf8(utf8, units);
}

std::u16string FromUtf8(const std::string& utf8) {
  std::u16string units;
  if (DecodeUtf8(utf8, &units)) return units;
  // Lenient path for test input only: decode byte by byte, replacing what does not decode.
  units.clear();
  for (unsigned char byte : utf8) units.push_back(byte < 0x80 ? byte : 0xFFFD);
  return units;
}

}  // namespace sim

__CFString::__CFString(sim::StringStorage&& storage)
    : Object(sim::kTypeString), data_(storage.units_.release()), size_(storage.size_) {
  owned_ = data_ != nullptr;
  ascii_ = storage.ascii_.release();
}

std::u16string_view __CFString::text() const {
  if (ascii_ != nullptr) {
    std::call_once(widened_, [this] {
      auto* wide = new char16_t[size_ + 1];
      sim::Widen(ascii_, size_, wide);
      data_ = wide;
      owned_ = true;
    });
  }
  return {data_, size_};
}

bool __CFString::Equals(const Object& other) const {
  const auto& string = static_cast<const __CFString&>(other);
  if (ascii_ != nullptr && string.ascii_ != nullptr) {
    return size_ == string.size_ && std::memcmp(ascii_, string.ascii_, size_) == 0;
  }
  return text() == string.text();
}

// Called once no reference is left, so no text() can run meanwhile.
void __CFString::DropContents() {
  if (owned_) delete[] data_;
  delete[] ascii_;
  ascii_ = nullptr;
  owned_ = false;
  data_ = nullptr;
  size_ = 0;
}

// A long text shows its start and its length, so that a report of live objects stays readable.
std::string __CFString::Describe() const {
  constexpr std::size_t kShown = 64;
  if (size_ <= kShown + 16) return "CFString \"" + sim::ToUtf8(text()) + "\"";
  std::u16string start(kShown, u'\0');
  if (ascii_ != nullptr) {
    sim::Widen(ascii_, kShown, &start[0]);
  } else {
    start.assign(data_, kShown);
    if ((start.back() & 0xFC00) == 0xD800) start.pop_back();  // not half of a pair
  }
  return "CFString \"" + sim::ToUtf8(start) + "\u2026\" (" + std::to_string(size_) + " units)";
}

extern "C" {

CFTypeID CFStringGetTypeID(void) { return sim::kTypeString; }

CFStringRef __CFStringMakeConstantString(const char* cStr) {
  // Constant strings live for the whole process, one per text, like the framework's.
  static std::mutex* mutex = new std::mutex();
  static auto* constants = new std::map<std::string, __CFString*>();
  std::lock_guard<std::mutex> lock(*mutex);
  auto it = constants->find(cStr);
  if (it != constants->end()) return it->second;
  auto* string = new __CFString(std::u16string_view(sim::FromUtf8(cStr)));
  sim::RegisterImmortal(string);
  constants->emplace(cStr, string);
  return string;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
  if (cStr == nullptr || encoding != kCFStringEncodingUTF8) return nullptr;
  std::u16string units;
  if (!sim::DecodeUtf8(cStr, &units)) return nullptr;
  return sim::NewString(std::move(units));
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (chars == nullptr && numChars > 0)) return nullptr;
  return sim::NewString(std::u16string_view(reinterpret_cast<const char16_t*>(chars),
                                            static_cast<std::size_t>(numChars)));
}

// Every string of the stand-in is immutable and owns its text, so its copy is the string itself,
// retained, as the framework answers for such a string. A test can make the copy fail.
CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) {
  auto* object = sim::As<__CFString>(theString, sim::kTypeString, "CFStringCreateCopy");
  sim::Failure failure;
  if (object == nullptr || sim::TakeFailure("CFStringCreateCopy", 0, &failure)) return nullptr;
  sim::Retain(object);
  return theString;
}

CFIndex CFStringGetLength(CFStringRef theString) {
  auto* object = sim::As<__CFString>(theString, sim::kTypeString, "CFStringGetLength");
  return object != nullptr ? static_cast<CFIndex>(object->length()) : 0;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  // Three bytes cover any UTF-16 unit; a pair takes four bytes for two units.
  return encoding == kCFStringEncodingUTF8 ? length * 3 : -1;
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  std::u16string_view units;
  if (!sim::StringText(theString, "CFStringGetCString", &units)) return false;
  if (buffer == nullptr || encoding != kCFStringEncodingUTF8) return false;
  if (bufferSize <= 0) return false;
  // Straight into the caller's buffer, leaving room for the terminator.
  std::size_t length = 0;
  if (!sim::EncodeUtf8(units, true, buffer, static_cast<std::size_t>(bufferSize) - 1, &length)) {
    return false;
  }
  buffer[length] = '\0';
  return true;
}

const UniChar* CFStringGetCharactersPtr(CFStringRef theString) {
  auto* object = sim::As<__CFString>(theString, sim::kTypeString, "CFStringGetCharactersPtr");
  if (object == nullptr) return nullptr;
  // Eight-bit text has no UTF-16 storage to hand out, as in the framework; and a test may make
  // any string keep its storage to itself.
  sim::Failure failure;
  const bool withheld = sim::TakeFailure("CFStringGetCharactersPtr", 0, &failure);
  if (object->ascii() != nullptr || withheld) return nullptr;
  return reinterpret_cast<const UniChar*>(object->text().data());
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) {
  auto* object = sim::As<__CFString>(theString, sim::kTypeString, "CFStringGetCharacters");
  if (object == nullptr || buffer == nullptr) return;
  if (range.location < 0 || range.length < 0 ||
      static_cast<std::size_t>(range.location + range.length) > object->length()) {
    sim::RecordFault("CFStringGetCharacters: range outside the string");
    return;
  }
  const auto from = static_cast<std::size_t>(range.location);
  const auto count = static_cast<std::size_t>(range.length);
  sim::gCopiedUnits += count;
  // Eight-bit text is widened as it is copied, as the framework does.
  if (const char* bytes = object->ascii()) {
    sim::Widen(bytes + from, count, reinterpret_cast<char16_t*>(buffer));
    return;
  }
  object->text().substr(from, count).copy(reinterpret_cast<char16_t*>(buffer), count);
}

const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding) {
  auto* object = sim::As<__CFString>(theString, sim::kTypeString, "CFStringGetCStringPtr");
  // The framework lends its eight-bit storage for an encoding that is a superset of ASCII, its
  // eight-bit encoding (CFString.c): Latin-1 bytes, then, only for ASCII text.
  if (object == nullptr || encoding != kCFStringEncodingISOLatin1) return nullptr;
  sim::Failure failure;
  if (sim::TakeFailure("CFStringGetCStringPtr", 0, &failure)) return nullptr;
  return object->ascii();
}

}  // extern "C"
