#include "event_line.h"

namespace pelloran {
namespace {

constexpr std::string_view kPlainHead = "{\"event\":\"";
constexpr std::string_view kErrorHead = "{\"event\":\"error\",\"message\":\"";
constexpr std::string_view kTail = "\"}\n";

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += extra + 1;
  }
  return true;
}

// The short forms where JSON has them, else \u00XX in lower case, as JSON.stringify writes them.
void appendEscaped(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out->append("\\\"");
        break;
      case '\\':
        out->append("\\\\");
        break;
      case '\b':
        out->append("\\b");
        break;
      case '\f':
        out->append("\\f");
        break;
      case '\n':
        out->append("\\n");
        break;
      case '\r':
        out->append("\\r");
        break;
      case '\t':
        out->append("\\t");
        break;
      default:
        if (byte < 0x20) {
          out->append("\\u00");
          out->push_back(kHex[byte >> 4]);
          out->push_back(kHex[byte & 0xF]);
        } else {
          out->push_back(c);
        }
    }
  }
}

}  // namespace

std::string eventLine(std::string_view name) {
  if (!isUtf8(name)) return std::string();
  std::string line;
  line.reserve(kPlainHead.size() + name.size() + kTail.size());
  line.append(kPlainHead).append(name).append(kTail);
  return line;
}

std::string errorLine(std::string_view message) {
  if (!isUtf8(message)) return std::string();
  std::string line(kErrorHead);
  appendEscaped(message, &line);
  line.append(kTail);
  return line;
}

std::string secureInputOnLine(int32_t pid) {
  if (pid <= 0) return eventLine("secureInputOn");
  return "{\"event\":\"secureInputOn\",\"pid\":" + std::to_string(pid) + "}\n";
}

std::string openFailureMessage(int32_t openResult) {
  return "Failed to open IOHIDManager: " + std::to_string(openResult);
}

}  // namespace pelloran
