#include "world/typing_delivery.h"

#include "accessibility/ax_objects.h"
#include "text_input/layout_data.h"
#include "world/world.h"

namespace sim {

void DeliverToFocusedElement(const KeyPress& key) {
  // Key ups never edit; they need not wait for the world.
  if (!key.keyDown) return;
  pid_t pid;
  int element;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    ApplicationRecord* application = FindApplication(world, KeyFocusPid(world));
    if (application == nullptr) return;
    pid = application->application.pid;
    element = application->focusedElement;
    ElementRecord* record = FindElement(world, element);
    if (record == nullptr || record->gone || record->pid != pid ||
        record->value.kind != ElementValue::Kind::kText) {
      return;
    }
    const std::u16string& text = record->value.text;
    // Without a selected range the caret is taken to be at the end of the text.
    CFRange selection = record->selectedRange.kind == ElementValue::Kind::kRange
                            ? record->selectedRange.range
                            : CFRange{static_cast<CFIndex>(text.size()), 0};
    // The application reads the key on the current layout: a chord by the characters its key
    // stands for, a plain key without units by what it types, dead keys included.
    KeyPress read = key;
    std::u16string characters;
    if ((key.flags & (kCGEventFlagMaskCommand | kCGEventFlagMaskControl)) != 0) {
      characters = TypeOnCurrentLayout(key.keyCode, key.flags, nullptr);
    } else if (key.units.empty()) {
      characters = TypeOnCurrentLayout(key.keyCode, key.flags, &application->deadKeyState);
    }
    read.characters = characters;
    TextFieldEdit edit = EditTextField(text, selection, read, record->anchor);
    record->anchor = edit.anchor;
    if (edit.change == TextFieldEdit::Change::kNone) return;
    record->selectedRange = ElementValue::Range(edit.selection.location, edit.selection.length);
    if (edit.change != TextFieldEdit::Change::kText) return;
    record->value = ElementValue::Text(std::move(edit.text));
  }
  // Posted outside the world lock, as every notification of the world is.
  PostValueChanged(pid, element);
}

}  // namespace sim
