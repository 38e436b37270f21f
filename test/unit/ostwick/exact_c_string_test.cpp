// Which bundle identifiers reach the platform as they are.
#include <gtest/gtest.h>

#include <string>

#include "core/exact_c_string.h"

namespace {

TEST(ExactCString, NulsAndLoneSurrogates) {
  struct Case {
    const char* description;
    std::u16string units;
    bool expected;
  };
  const Case cases[] = {
      {"empty", u"", true},
      {"ASCII", u"com.example.beta", true},
      {"non-ASCII in the BMP", u"com.ex\u00e4mple.caf\u00e9", true},
      {"U+FFFD itself", u"\uFFFDx", true},
      {"a surrogate pair", u"com.\xD83D\xDE00", true},
      {"a pair at the start", u"\xD83D\xDE00x", true},
      {"a NUL inside", std::u16string(u"com.example.beta\0junk", 21), false},
      {"a NUL at the end", std::u16string(u"com.a\0", 6), false},
      {"only a NUL", std::u16string(1, u'\0'), false},
      {"a lone high surrogate", u"\xD800x", false},
      {"a high surrogate last", u"com.\xD83D", false},
      {"a lone low surrogate", u"x\xDC00", false},
      {"reversed halves", u"\xDE00\xD83D", false},
      {"two highs then a low", u"\xD83D\xD83D\xDE00", false},
      {"a pair then a lone low", u"\xD83D\xDE00\xDE00", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ostwick::HasExactCString(c.units), c.expected) << c.description;
  }
}

}  // namespace
