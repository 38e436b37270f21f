// Where typeText cuts its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_chunks.h"

namespace {

std::vector<std::size_t> Chunks(const std::u16string& text, std::size_t most = 20) {
  std::vector<std::size_t> lengths;
  for (std::size_t start = 0; start < text.size(); start += lengths.back()) {
    lengths.push_back(core::ChunkLength(text, start, most));
  }
  return lengths;
}

std::u16string Units(std::size_t count) { return std::u16string(count, u'a'); }

const std::u16string kPair = u"\xD83D\xDE00";  // one character outside the BMP

std::u16string Pairs(std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) text += kPair;
  return text;
}

TEST(TextChunks, Lengths) {
  struct Case {
    const char* description;
    std::u16string text;
    std::vector<std::size_t> expected;
  };
  const Case cases[] = {
      {"empty", u"", {}},
      {"one unit", Units(1), {1}},
      {"exactly one chunk", Units(20), {20}},
      {"one unit over", Units(21), {20, 1}},
      {"45 units", Units(45), {20, 20, 5}},
      {"pair at units 19 and 20 moves to the next chunk",
       Units(19) + kPair + Units(19),
       {19, 20, 1}},
      {"pair at units 18 and 19 fits", Units(18) + kPair + Units(5), {20, 5}},
      {"pair ending the text fits", Units(18) + kPair, {20}},
      {"pair just past a full chunk", Units(19) + kPair, {19, 2}},
      {"high surrogate last in the text", Units(19) + u"\xD83D", {20}},
      {"unpaired high at unit 19", Units(19) + u"\xD83Dx" + Units(3), {20, 4}},
      {"low surrogate at unit 19, high at 20", Units(19) + u"\xDE00\xD83D" + Units(3), {20, 4}},
      {"two highs at units 19 and 20", Units(19) + u"\xD83D\xD83D\xDE00", {20, 2}},
      {"pairs only", Pairs(30), {20, 20, 20}},
      {"pairs after one unit", Units(1) + Pairs(30), {19, 20, 20, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Chunks(c.text), c.expected) << c.description;
  }
}

// A smaller chunk, as an application that cuts multi-character events needs, down to one unit:
// a pair still travels whole, and a size past 20 (or 0) is taken as the nearest one allowed.
TEST(TextChunks, SmallerChunks) {
  struct Case {
    const char* description;
    std::u16string text;
    std::size_t most;
    std::vector<std::size_t> expected;
  };
  const Case cases[] = {
      {"one unit each", Units(3), 1, {1, 1, 1}},
      {"a pair in chunks of one", u"a" + kPair + u"b", 1, {1, 2, 1}},
      {"a pair across a chunk of three", u"ab" + kPair + u"c", 3, {2, 3}},
      {"five at a time", Units(12), 5, {5, 5, 2}},
      {"zero is one", Units(2), 0, {1, 1}},
      {"past twenty is twenty", Units(25), 64, {20, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Chunks(c.text, c.most), c.expected) << c.description;
  }
}

// Wherever one pair sits, every unit is sent once, no chunk exceeds 20 units, the pair is never
// split, and the mend costs at most one chunk more than the plain cut.
TEST(TextChunks, NoPositionOfAPairSplitsIt) {
  for (std::size_t at = 0; at + 1 < 50; ++at) {
    std::u16string text = Units(at) + kPair + Units(48 - at);
    std::size_t start = 0;
    std::vector<std::size_t> lengths = Chunks(text);
    for (std::size_t length : lengths) {
      EXPECT_GE(length, 1u);
      EXPECT_LE(length, core::kMaxChunkUnits);
      start += length;
      EXPECT_NE(start, at + 1) << "pair at " << at << " split";
    }
    EXPECT_EQ(start, text.size());
    EXPECT_LE(lengths.size(), 4u) << "pair at " << at;
  }
}

}  // namespace
