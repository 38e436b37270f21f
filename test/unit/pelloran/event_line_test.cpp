// The exact bytes of every line pelloran can write, and the escaping of the error message.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "event_line.h"

namespace {

using pelloran::errorLine;
using pelloran::eventLine;
using pelloran::openFailureMessage;

const std::string kErrorHead = "{\"event\":\"error\",\"message\":\"";

TEST(EventLine, PlainLinesAreExactBytes) {
  struct Case {
    const char* name;
    std::string expected;
  };
  const Case cases[] = {
      {"ready", "{\"event\":\"ready\"}\n"},
      {"fnDown", "{\"event\":\"fnDown\"}\n"},
      {"fnUp", "{\"event\":\"fnUp\"}\n"},
  };
  const std::size_t lengths[] = {18, 19, 17};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string line = eventLine(cases[i].name);
    EXPECT_EQ(line, cases[i].expected);
    EXPECT_EQ(line.size(), lengths[i]);
    // The line feed is the only control character, and it ends the line.
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
      EXPECT_GE(static_cast<unsigned char>(line[k]), 0x20) << "at " << k;
    }
  }
}

TEST(EventLine, OpenFailureLinesAreSignedDecimal) {
  struct Case {
    int32_t result;
    std::string digits;
    std::size_t length;
  };
  const Case cases[] = {
      {-1, "-1", 62},
      {INT32_MIN, "-2147483648", 71},  // the longest line there is
      {INT32_MAX, "2147483647", 70},
      {-536870174, "-536870174", 70},  // kIOReturnNotPermitted, never written as E00002E2
      {-536870212, "-536870212", 70},  // kIOReturnError
      {7, "7", 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(openFailureMessage(c.result), "Failed to open IOHIDManager: " + c.digits);
    std::string line = errorLine(openFailureMessage(c.result));
    EXPECT_EQ(line, kErrorHead + "Failed to open IOHIDManager: " + c.digits + "\"}\n");
    EXPECT_EQ(line.size(), c.length);
  }
}

TEST(EventLine, ErrorMessagesAreEscapedAsJsonStrings) {
  struct Case {
    const char* description;
    std::string message;
    std::string escaped;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"two double quotes", "say \"a\" and \"b\"", "say \\\"a\\\" and \\\"b\\\""},
      {"backslash", "C:\\dir\\", "C:\\\\dir\\\\"},
      {"backslash before a quote", "\\\"", "\\\\\\\""},
      {"short escapes", "\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {"other control characters", std::string("\0\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
      {"delete is not a control character for JSON", "\x7f", "\x7f"},
      {"non-ASCII kept as UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"solidus is left alone", "a/b", "a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(errorLine(c.message), kErrorHead + c.escaped + "\"}\n");
  }
  EXPECT_EQ(errorLine("").size(), 31u);
}

TEST(EventLine, TextThatIsNotUtf8GivesNoLine) {
  const std::string invalid[] = {
      "\xff",                  // never a UTF-8 byte
      "ok \xC3",               // cut short at the end
      "\xC3(",                 // a lead byte without its continuation
      "\xC0\xAF",              // overlong form of '/'
      "\xE0\x80\xAF",          // overlong, three bytes
      "\xED\xA0\x80",          // a surrogate
      "\xF4\x90\x80\x80",      // past U+10FFFF
      std::string("\x80", 1),  // a lone continuation byte
  };
  for (const std::string& text : invalid) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(errorLine(text), "");
    EXPECT_EQ(eventLine(text), "");
  }
  // The edges of what is valid.
  EXPECT_NE(errorLine("\xF4\x8F\xBF\xBF"), "");  // U+10FFFF
  EXPECT_NE(errorLine("\xEF\xBF\xBF"), "");      // U+FFFF
  EXPECT_NE(errorLine("\xE0\xA0\x80"), "");      // U+0800
}

}  // namespace
