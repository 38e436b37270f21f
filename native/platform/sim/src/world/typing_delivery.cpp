#include "world/typing_delivery.h"

#include "accessibility/ax_objects.h"
#include "text_input/layout_data.h"
#include "world/input_method_composition.h"
#include "world/world.h"

namespace sim {
namespace {

// Caller holds the world lock. The target's application while that launch runs, else null.
ApplicationRecord* FindTarget(World& world, const KeyTarget& target) {
  ApplicationRecord* application = FindApplication(world, target.pid);
  return application != nullptr && application->launch == target.launch ? application : nullptr;
}

// Caller holds the world lock. The field takes the key as read; true when its text changed.
bool EditField(ElementRecord* record, const KeyPress& read) {
  const std::u16string& text = record->value.text;
  // Without a selected range the caret is taken to be at the end of the text.
  CFRange selection = record->selectedRange.kind == ElementValue::Kind::kRange
                          ? record->selectedRange.range
                          : CFRange{static_cast<CFIndex>(text.size()), 0};
  TextFieldEdit edit = EditTextField(text, selection, read, record->anchor);
  record->anchor = edit.anchor;
  if (edit.change == TextFieldEdit::Change::kNone) return false;
  record->selectedRange = ElementValue::Range(edit.selection.location, edit.selection.length);
  if (edit.change != TextFieldEdit::Change::kText) return false;
  record->value = ElementValue::Text(std::move(edit.text));
  return true;
}

// The target's focused element, while it holds text and is still there, takes what `edit` makes
// of it under the world lock: edit(application, record) gives true when the text changed, which
// is then announced, outside the lock as every notification of the world is.
template <typename Edit>
void EditFocusedElement(const KeyTarget& target, Edit edit) {
  int element;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    ApplicationRecord* application = FindTarget(world, target);
    if (application == nullptr) return;
    element = application->focusedElement;
    ElementRecord* record = FindElement(world, element);
    if (record == nullptr || record->gone || record->pid != target.pid ||
        record->value.kind != ElementValue::Kind::kText || !edit(application, record)) {
      return;
    }
  }
  PostValueChanged(target.pid, element);
}

}  // namespace

void DeliverToFocusedElement(const KeyTarget& target, const KeyPress& key) {
  // Key ups never edit; they need not wait for the world.
  if (!key.keyDown) return;
  EditFocusedElement(target, [&key](ApplicationRecord* application, ElementRecord* record) {
    // The application reads the key on the current layout: a chord by the characters its key
    // stands for, a plain key without units by what it types, dead keys included. One that
    // reads key codes takes every key as if it had no units.
    KeyPress read = key;
    if (application->application.readsKeyCodes) read.units = {};
    const bool chord = (key.flags & (kCGEventFlagMaskCommand | kCGEventFlagMaskControl)) != 0;
    std::u16string characters;
    if (chord) {
      characters = KeyEquivalentOnCurrentLayout(key.keyCode, key.flags);
    } else if (read.units.empty()) {
      characters = TypeOnCurrentLayout(key.keyCode, key.flags, &application->deadKeyState);
    }
    read.characters = characters;
    // Chords reach the field past an input method, as key equivalents do.
    if (!chord && ComposeKey(application, read)) return false;
    return EditField(record, read);
  });
}

void InsertIntoFocusedElement(const KeyTarget& target, std::u16string_view text) {
  // The field takes inserted text as it takes typed units, whatever the application.
  EditFocusedElement(target, [text](ApplicationRecord*, ElementRecord* record) {
    return EditField(record, {kKeyA, true, 0, text});
  });
}

}  // namespace sim
