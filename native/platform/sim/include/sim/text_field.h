// How a simulated application's text field takes one keyboard event, or a write of its selected
// text: the text and selection after it. Positions count UTF-16 units; a surrogate pair is one
// character, never split.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/core_foundation.h"
#include "sim/core_graphics.h"

namespace sim {

// The virtual keys a text field acts on, with the values of HIToolbox's kVK_ names.
constexpr CGKeyCode kKeyA = 0x00;              // kVK_ANSI_A
constexpr CGKeyCode kKeyReturn = 0x24;         // kVK_Return
constexpr CGKeyCode kKeyDelete = 0x33;         // kVK_Delete, the backspace key
constexpr CGKeyCode kKeyForwardDelete = 0x75;  // kVK_ForwardDelete
constexpr CGKeyCode kKeyLeftArrow = 0x7B;      // kVK_LeftArrow
constexpr CGKeyCode kKeyRightArrow = 0x7C;     // kVK_RightArrow

struct KeyPress {
  CGKeyCode keyCode;
  bool keyDown;
  CGEventFlags flags;
  std::u16string_view units;  // from CGEventKeyboardSetUnicodeString; empty when none was set
  // What the current keyboard layout types for the key with the event's flags, Command
  // included (typing_delivery.cpp); empty when nothing, or for a dead key held for the next.
  std::u16string_view characters = {};
};

// What Shift with an arrow leaves behind: the end of the selection that stays put (the anchor)
// while the other end moves, and the selection as it left it. The anchor holds only while the
// field still has that selection; any other change of the selection drops it.
struct SelectionAnchor {
  CFIndex anchor;
  CFRange selection;
};

struct TextFieldEdit {
  enum class Change { kNone, kSelection, kText };
  Change change = Change::kNone;
  std::u16string text;  // after the event, whatever the change
  CFRange selection = {0, 0};
  std::optional<SelectionAnchor> anchor;  // after the event: kept only by Shift-arrows
};

// The field's answer to one event, starting from its text and selection (a selection outside the
// text is first brought inside it). Only key downs edit:
// - with Command or Control held, only Command-A acts (it selects everything): Command with the
//   key whose layout characters are "a" (or "A"), wherever the layout has it, as AppKit matches
//   key equivalents by character; other chords do nothing, even when they carry units;
// - otherwise units, when the event has any, replace the selection and the caret follows them;
// - without units: Return types "\n"; Delete removes the selection or the character before the
//   caret, Forward Delete the selection or the character after it; the left and right arrows
//   collapse a selection to its start or end, or move the caret one character; any other key
//   types its layout characters, as units would;
// - Shift with the left or right arrow extends the selection by one character, as an
//   NSTextView does: it moves the end away from the anchor (see SelectionAnchor), so that the
//   reverse arrow takes the character back. A selection without an anchor (a caret, or one set
//   otherwise) is anchored at the end that the arrow points away from;
// - Option with an arrow (a move by words) is not modelled: it does nothing.
// Every other key does nothing. The change is kText when the text differs afterwards, kSelection
// when only the selection does.
TextFieldEdit EditTextField(std::u16string_view text, CFRange selection, const KeyPress& key,
                            const std::optional<SelectionAnchor>& anchor = std::nullopt);

// The selected part of the text (the selection first brought inside it), as the field's
// "AXSelectedText" gives it.
std::u16string SelectedPart(std::u16string_view text, CFRange selection);

// The field's answer to an accessibility client that sets its "AXSelectedText": the units
// replace the selection and the caret follows them, as typing them would (NSTextView's
// accessibility inserts them as the user's own edit).
TextFieldEdit ReplaceSelection(std::u16string_view text, CFRange selection,
                               std::u16string_view units);

}  // namespace sim
