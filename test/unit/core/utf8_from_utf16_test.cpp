// The pasteboard's plain text from a transcript's UTF-16 units: pairs become one character, and
// an unpaired surrogate U+FFFD, so the pasteboard never holds bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "core/utf8_from_utf16.h"

namespace {

TEST(Utf8FromUtf16, Table) {
  struct Case {
    const char* description;
    std::u16string units;
    std::string utf8;
  };
  const Case cases[] = {
      {"empty", u"", ""},
      {"ASCII", u"milk, eggs", "milk, eggs"},
      {"two-byte and three-byte forms", u"\u00e7a \u20ac",
       "\xc3\xa7"
       "a \xe2\x82\xac"},
      {"a pair is one four-byte character", u"\xD83D\xDE00", "\xf0\x9f\x98\x80"},
      {"a NUL stays", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"a lone high surrogate",
       u"a\xD83D"
       u"b",
       "a\xef\xbf\xbd"
       "b"},
      {"a lone low surrogate", u"\xDE00", "\xef\xbf\xbd"},
      {"a high surrogate ending the text", u"x\xD83D", "x\xef\xbf\xbd"},
      {"two highs, then a low", u"\xD83D\xD83D\xDE00", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::Utf8FromUtf16(c.units), c.utf8) << c.description;
  }
}

}  // namespace
