// How a simulated text field takes one keyboard event.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/text_field.h"

namespace {

using Change = sim::TextFieldEdit::Change;

constexpr CGEventFlags kCommand = kCGEventFlagMaskCommand;
constexpr CGEventFlags kControl = kCGEventFlagMaskControl;
constexpr CGEventFlags kShift = kCGEventFlagMaskShift;
constexpr CGEventFlags kOption = kCGEventFlagMaskAlternate;
constexpr CGEventFlags kCreated = kCGEventFlagMaskNonCoalesced;  // what typeText's events carry
constexpr CGKeyCode kKeyV = 9;
constexpr CGKeyCode kKeyTab = 48;

sim::KeyPress Down(CGKeyCode key, CGEventFlags flags = 0, std::u16string_view units = u"") {
  return {key, true, flags, units};
}

sim::KeyPress Typed(std::u16string_view units) { return Down(sim::kKeyA, kCreated, units); }

// A key as the layout reads it: `characters` is what the layout types for it with `flags`.
sim::KeyPress OnLayout(CGKeyCode key, CGEventFlags flags, std::u16string_view characters) {
  sim::KeyPress press = Down(key, flags);
  press.characters = characters;
  return press;
}

sim::KeyPress Up(CGKeyCode key, std::u16string_view units = u"") { return {key, false, 0, units}; }

// "a", a pair (U+1F600) at units 1 and 2, "b".
const std::u16string kWithPair = u"a\U0001F600b";

struct Case {
  const char* description;
  std::u16string text;
  CFRange selection;
  sim::KeyPress key;
  std::u16string expectedText;
  CFRange expectedSelection;
  Change change;
};

TEST(TextField, EditsForOneKey) {
  const Case cases[] = {
      {"units go in at the caret", u"helo", {3, 0}, Typed(u"l"), u"hello", {4, 0}, Change::kText},
      {"units replace the selection",
       u"hello world",
       {6, 5},
       Typed(u"there"),
       u"hello there",
       {11, 0},
       Change::kText},
      {"a typed pair moves the caret two units",
       u"ab",
       {1, 0},
       Typed(u"\U0001F600"),
       kWithPair,
       {3, 0},
       Change::kText},
      {"units typed with Option or Shift still go in",
       u"",
       {0, 0},
       Down(0, kOption | kShift, u"\u00C5"),
       u"\u00C5",
       {1, 0},
       Change::kText},
      {"delete removes the unit before the caret",
       u"abc",
       {2, 0},
       Down(sim::kKeyDelete),
       u"ac",
       {1, 0},
       Change::kText},
      {"delete removes a whole pair",
       kWithPair,
       {3, 0},
       Down(sim::kKeyDelete),
       u"ab",
       {1, 0},
       Change::kText},
      {"delete removes the selection only",
       u"abcd",
       {1, 2},
       Down(sim::kKeyDelete),
       u"ad",
       {1, 0},
       Change::kText},
      {"delete at the start does nothing",
       u"abc",
       {0, 0},
       Down(sim::kKeyDelete),
       u"abc",
       {0, 0},
       Change::kNone},
      {"delete after reversed halves removes one unit",
       u"\xDE00\xD83D",
       {2, 0},
       Down(sim::kKeyDelete),
       u"\xDE00",
       {1, 0},
       Change::kText},
      {"forward delete removes the unit after the caret",
       u"abc",
       {1, 0},
       Down(sim::kKeyForwardDelete),
       u"ac",
       {1, 0},
       Change::kText},
      {"forward delete removes a whole pair",
       kWithPair,
       {1, 0},
       Down(sim::kKeyForwardDelete),
       u"ab",
       {1, 0},
       Change::kText},
      {"forward delete removes the selection only",
       u"abcd",
       {1, 2},
       Down(sim::kKeyForwardDelete),
       u"ad",
       {1, 0},
       Change::kText},
      {"forward delete at the end does nothing",
       u"abc",
       {3, 0},
       Down(sim::kKeyForwardDelete),
       u"abc",
       {3, 0},
       Change::kNone},
      {"left arrow moves one unit",
       u"abc",
       {2, 0},
       Down(sim::kKeyLeftArrow),
       u"abc",
       {1, 0},
       Change::kSelection},
      {"left arrow steps over a pair",
       kWithPair,
       {3, 0},
       Down(sim::kKeyLeftArrow),
       kWithPair,
       {1, 0},
       Change::kSelection},
      {"right arrow steps over a pair",
       kWithPair,
       {1, 0},
       Down(sim::kKeyRightArrow),
       kWithPair,
       {3, 0},
       Change::kSelection},
      {"left arrow collapses a selection to its start",
       u"abcd",
       {1, 2},
       Down(sim::kKeyLeftArrow),
       u"abcd",
       {1, 0},
       Change::kSelection},
      {"right arrow collapses a selection to its end",
       u"abcd",
       {1, 2},
       Down(sim::kKeyRightArrow),
       u"abcd",
       {3, 0},
       Change::kSelection},
      {"left arrow at the start does nothing",
       u"abc",
       {0, 0},
       Down(sim::kKeyLeftArrow),
       u"abc",
       {0, 0},
       Change::kNone},
      {"right arrow at the end does nothing",
       u"abc",
       {3, 0},
       Down(sim::kKeyRightArrow),
       u"abc",
       {3, 0},
       Change::kNone},
      {"return types a line break over the selection",
       u"abc",
       {1, 1},
       Down(sim::kKeyReturn),
       u"a\nc",
       {2, 0},
       Change::kText},
      {"return with units types the units",
       u"ab",
       {1, 0},
       Down(sim::kKeyReturn, 0, u"\r"),
       u"a\rb",
       {2, 0},
       Change::kText},
      {"command-A selects everything",
       kWithPair,
       {1, 0},
       OnLayout(sim::kKeyA, kCommand | kCreated, u"a"),
       kWithPair,
       {0, 4},
       Change::kSelection},
      {"command-A of empty text selects nothing new",
       u"",
       {0, 0},
       OnLayout(sim::kKeyA, kCommand, u"a"),
       u"",
       {0, 0},
       Change::kNone},
      {"command-V with units is a chord: nothing typed",
       u"ab",
       {1, 0},
       Down(kKeyV, kCommand, u"v"),
       u"ab",
       {1, 0},
       Change::kNone},
      {"control with units is a chord",
       u"ab",
       {1, 0},
       Down(sim::kKeyA, kControl, u"a"),
       u"ab",
       {1, 0},
       Change::kNone},
      {"command-control-A is not select all",
       u"ab",
       {1, 0},
       OnLayout(sim::kKeyA, kCommand | kControl, u"a"),
       u"ab",
       {1, 0},
       Change::kNone},
      {"command-A is the key that types a on the layout, wherever it is (French: key 12)",
       u"ab",
       {1, 0},
       OnLayout(12, kCommand, u"a"),
       u"ab",
       {0, 2},
       Change::kSelection},
      {"command with key 0 is not select all where that key types q (French)",
       u"ab",
       {1, 0},
       OnLayout(sim::kKeyA, kCommand, u"q"),
       u"ab",
       {1, 0},
       Change::kNone},
      {"a key without units types its layout characters",
       u"ab",
       {1, 1},
       OnLayout(sim::kKeyA, 0, u"ф"),
       u"aф",
       {2, 0},
       Change::kText},
      {"a key without units or layout characters (a dead key) types nothing",
       u"ab",
       {1, 0},
       OnLayout(0x0E, kOption, u""),
       u"ab",
       {1, 0},
       Change::kNone},
      {"units win over the layout characters",
       u"ab",
       {2, 0},
       [] {
         sim::KeyPress press = OnLayout(sim::kKeyA, kCreated, u"a");
         press.units = u"xyz";
         return press;
       }(),
       u"abxyz",
       {5, 0},
       Change::kText},
      {"command-delete is a chord",
       u"ab",
       {1, 0},
       Down(sim::kKeyDelete, kCommand),
       u"ab",
       {1, 0},
       Change::kNone},
      {"a key up with units does nothing",
       u"ab",
       {1, 0},
       Up(sim::kKeyA, u"x"),
       u"ab",
       {1, 0},
       Change::kNone},
      {"a key up of delete does nothing",
       u"ab",
       {1, 0},
       Up(sim::kKeyDelete),
       u"ab",
       {1, 0},
       Change::kNone},
      {"another key without units does nothing",
       u"ab",
       {1, 0},
       Down(kKeyTab),
       u"ab",
       {1, 0},
       Change::kNone},
      {"a selection past the end is brought inside",
       u"abc",
       {10, 5},
       Typed(u"d"),
       u"abcd",
       {4, 0},
       Change::kText},
      {"a negative selection is brought inside",
       u"abc",
       {-3, -1},
       Typed(u"x"),
       u"xabc",
       {1, 0},
       Change::kText},
      {"retyping the selected text only moves the caret",
       u"a",
       {0, 1},
       Typed(u"a"),
       u"a",
       {1, 0},
       Change::kSelection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    sim::TextFieldEdit edit = sim::EditTextField(c.text, c.selection, c.key);
    EXPECT_EQ(edit.text, c.expectedText);
    EXPECT_EQ(edit.selection.location, c.expectedSelection.location);
    EXPECT_EQ(edit.selection.length, c.expectedSelection.length);
    EXPECT_EQ(edit.change, c.change);
  }
}

// Shift-arrows typed one after another, each from what the one before left.
struct ExtendCase {
  const char* description;
  std::u16string text;
  CFRange start;
  std::vector<sim::KeyPress> keys;
  std::vector<CFRange> selections;  // after each key
};

TEST(TextField, ShiftArrowsExtendFromTheAnchor) {
  const sim::KeyPress left = Down(sim::kKeyLeftArrow, kShift);
  const sim::KeyPress right = Down(sim::kKeyRightArrow, kShift);
  const ExtendCase cases[] = {
      {"from a caret, left extends and right takes it back",
       u"abcd",
       {2, 0},
       {left, left, right, right, right},
       {{1, 1}, {0, 2}, {1, 1}, {2, 0}, {2, 1}}},
      {"from a caret, right extends and left takes it back",
       u"abcd",
       {1, 0},
       {right, right, left},
       {{1, 1}, {1, 2}, {1, 1}}},
      {"a selection set otherwise grows at the end the arrow points to",
       u"abcdef",
       {2, 2},
       {left, right},
       {{1, 3}, {2, 2}}},
      {"right from a selection set otherwise grows its end", u"abcdef", {2, 2}, {right}, {{2, 3}}},
      {"a pair is taken whole", kWithPair, {3, 0}, {left, left}, {{1, 2}, {0, 3}}},
      {"nothing to take at the ends", u"ab", {0, 0}, {left}, {{0, 0}}},
      {"Option with an arrow moves nothing",
       u"abc",
       {1, 0},
       {Down(sim::kKeyLeftArrow, kOption), Down(sim::kKeyRightArrow, kOption | kShift)},
       {{1, 0}, {1, 0}}},
  };
  for (const ExtendCase& c : cases) {
    SCOPED_TRACE(c.description);
    std::u16string text = c.text;
    CFRange selection = c.start;
    std::optional<sim::SelectionAnchor> anchor;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      sim::TextFieldEdit edit = sim::EditTextField(text, selection, c.keys[i], anchor);
      EXPECT_EQ(edit.text, text);
      EXPECT_EQ(edit.selection.location, c.selections[i].location) << "after key " << i;
      EXPECT_EQ(edit.selection.length, c.selections[i].length) << "after key " << i;
      selection = edit.selection;
      anchor = edit.anchor;
    }
  }
}

TEST(TextField, AnAnchorHoldsOnlyForTheSelectionItLeft) {
  const sim::KeyPress left = Down(sim::kKeyLeftArrow, kShift);
  const sim::KeyPress right = Down(sim::kKeyRightArrow, kShift);
  sim::TextFieldEdit first = sim::EditTextField(u"abcdef", {3, 0}, left);  // anchored at 3
  ASSERT_TRUE(first.anchor.has_value());
  // The selection was set otherwise since: the anchor no longer counts, and right grows the end.
  sim::TextFieldEdit moved = sim::EditTextField(u"abcdef", {1, 2}, right, first.anchor);
  EXPECT_EQ(moved.selection.location, 1);
  EXPECT_EQ(moved.selection.length, 3);
  // Anything but a Shift-arrow drops it.
  sim::TextFieldEdit typed =
      sim::EditTextField(u"abcdef", first.selection, Typed(u"x"), first.anchor);
  EXPECT_FALSE(typed.anchor.has_value());
  sim::TextFieldEdit plain =
      sim::EditTextField(u"abcdef", first.selection, Down(sim::kKeyLeftArrow), first.anchor);
  EXPECT_FALSE(plain.anchor.has_value());
}

TEST(TextField, SelectAllThenTypeReplacesEverything) {
  sim::TextFieldEdit all =
      sim::EditTextField(u"hello", {2, 0}, OnLayout(sim::kKeyA, kCommand, u"a"));
  sim::TextFieldEdit typed = sim::EditTextField(all.text, all.selection, Typed(u"bye"));
  EXPECT_EQ(typed.text, u"bye");
  EXPECT_EQ(typed.selection.location, 3);
  EXPECT_EQ(typed.selection.length, 0);
  EXPECT_EQ(typed.change, Change::kText);
}

}  // namespace
