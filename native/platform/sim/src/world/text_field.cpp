#include "sim/text_field.h"

#include <algorithm>

namespace sim {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Where the character before `caret` starts: a pair ending at the caret is stepped over whole.
std::size_t PreviousBoundary(std::u16string_view text, std::size_t caret) {
  if (caret == 0) return 0;
  if (caret >= 2 && IsLowSurrogate(text[caret - 1]) && IsHighSurrogate(text[caret - 2])) {
    return caret - 2;
  }
  return caret - 1;
}

std::size_t NextBoundary(std::u16string_view text, std::size_t caret) {
  if (caret >= text.size()) return text.size();
  if (caret + 1 < text.size() && IsHighSurrogate(text[caret]) && IsLowSurrogate(text[caret + 1])) {
    return caret + 2;
  }
  return caret + 1;
}

// The selection as unit positions inside the text.
struct Span {
  std::size_t start;
  std::size_t end;
};

Span Inside(std::u16string_view text, CFRange selection) {
  const auto size = static_cast<CFIndex>(text.size());
  CFIndex start = std::clamp<CFIndex>(selection.location, 0, size);
  CFIndex length = std::clamp<CFIndex>(selection.length, 0, size - start);
  return {static_cast<std::size_t>(start), static_cast<std::size_t>(start + length)};
}

CFRange ToRange(Span span) {
  return {static_cast<CFIndex>(span.start), static_cast<CFIndex>(span.end - span.start)};
}

// Replaces [start, end) with `units` and leaves the caret after them.
void Replace(std::u16string* text, Span* span, std::size_t start, std::size_t end,
             std::u16string_view units) {
  text->replace(start, end - start, units.data(), units.size());
  span->start = span->end = start + units.size();
}

// A key down without Command or Control.
void Type(std::u16string* text, Span* span, const KeyPress& key) {
  const bool collapsed = span->start == span->end;
  if (!key.units.empty()) {
    Replace(text, span, span->start, span->end, key.units);
    return;
  }
  switch (key.keyCode) {
    case kKeyReturn:
      Replace(text, span, span->start, span->end, u"\n");
      break;
    case kKeyDelete:
      Replace(text, span, collapsed ? PreviousBoundary(*text, span->start) : span->start, span->end,
              u"");
      break;
    case kKeyForwardDelete:
      Replace(text, span, span->start, collapsed ? NextBoundary(*text, span->end) : span->end, u"");
      break;
    case kKeyLeftArrow:
      span->start = span->end = collapsed ? PreviousBoundary(*text, span->start) : span->start;
      break;
    case kKeyRightArrow:
      span->start = span->end = collapsed ? NextBoundary(*text, span->end) : span->end;
      break;
    default:
      if (!key.characters.empty()) Replace(text, span, span->start, span->end, key.characters);
      break;
  }
}

bool SameRange(CFRange a, CFRange b) { return a.location == b.location && a.length == b.length; }

// Shift with the left or right arrow: moves the end of the selection that is not the anchor.
SelectionAnchor Extend(std::u16string_view text, Span* span, bool left,
                       const std::optional<SelectionAnchor>& previous) {
  const bool anchored = previous.has_value() && SameRange(previous->selection, ToRange(*span));
  const std::size_t anchor =
      anchored ? static_cast<std::size_t>(previous->anchor) : (left ? span->end : span->start);
  std::size_t moving = anchor == span->start ? span->end : span->start;
  moving = left ? PreviousBoundary(text, moving) : NextBoundary(text, moving);
  *span = {std::min(anchor, moving), std::max(anchor, moving)};
  return {static_cast<CFIndex>(anchor), ToRange(*span)};
}

bool IsArrow(CGKeyCode key) { return key == kKeyLeftArrow || key == kKeyRightArrow; }

// The edit's selection, and what changed from the text and selection it started from.
void Conclude(TextFieldEdit* edit, std::u16string_view text, Span before, Span after) {
  edit->selection = ToRange(after);
  if (edit->text != text) {
    edit->change = TextFieldEdit::Change::kText;
  } else if (after.start != before.start || after.end != before.end) {
    edit->change = TextFieldEdit::Change::kSelection;
  }
}

}  // namespace

std::u16string SelectedPart(std::u16string_view text, CFRange selection) {
  const Span span = Inside(text, selection);
  return std::u16string(text.substr(span.start, span.end - span.start));
}

TextFieldEdit ReplaceSelection(std::u16string_view text, CFRange selection,
                               std::u16string_view units) {
  const Span before = Inside(text, selection);
  TextFieldEdit edit;
  edit.text.assign(text.data(), text.size());
  Span span = before;
  Replace(&edit.text, &span, span.start, span.end, units);
  Conclude(&edit, text, before, span);
  return edit;
}

TextFieldEdit EditTextField(std::u16string_view text, CFRange selection, const KeyPress& key,
                            const std::optional<SelectionAnchor>& anchor) {
  const Span before = Inside(text, selection);
  TextFieldEdit edit;
  edit.text.assign(text.data(), text.size());
  Span span = before;
  if (!key.keyDown) {
    edit.anchor = anchor;  // a key up changes nothing
  } else {
    const bool command = (key.flags & kCGEventFlagMaskCommand) != 0;
    const bool control = (key.flags & kCGEventFlagMaskControl) != 0;
    const bool option = (key.flags & kCGEventFlagMaskAlternate) != 0;
    const bool shift = (key.flags & kCGEventFlagMaskShift) != 0;
    const bool arrow = key.units.empty() && IsArrow(key.keyCode);
    if (command || control) {
      const bool selectAll = key.characters == u"a" || key.characters == u"A";
      if (command && !control && selectAll) span = {0, edit.text.size()};
    } else if (arrow && option) {
      edit.anchor = anchor;  // word-wise motion: not modelled, nothing moves
    } else if (arrow && shift) {
      edit.anchor = Extend(edit.text, &span, key.keyCode == kKeyLeftArrow, anchor);
    } else {
      Type(&edit.text, &span, key);
    }
  }
  Conclude(&edit, text, before, span);
  return edit;
}

}  // namespace sim
