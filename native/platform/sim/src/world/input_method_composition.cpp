#include "world/input_method_composition.h"

namespace sim {
namespace {

constexpr CGKeyCode kKeyEscape = 0x35;  // kVK_Escape

bool EditsTheField(CGKeyCode key) {
  return key == kKeyReturn || key == kKeyDelete || key == kKeyForwardDelete ||
         key == kKeyLeftArrow || key == kKeyRightArrow || key == kKeyEscape;
}

bool IsTrailingSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool ComposeKey(ApplicationRecord* application, const KeyPress& read) {
  if (application->inputMethod < 0) return false;
  std::u16string& composition = application->composition;
  // Synthetic keystrokes pass through the active input method as typed keys do, their Unicode
  // strings too: the method composes them, and nothing reaches the field until the user converts
  // and commits (midscene #2015: keystrokes "intercepted and processed as IME input").
  std::u16string_view typed = !read.units.empty()           ? read.units
                              : EditsTheField(read.keyCode) ? std::u16string_view()
                                                            : read.characters;
  if (!typed.empty()) {
    composition += typed;
    return true;
  }
  if (composition.empty()) return false;
  if (read.keyCode == kKeyDelete) {
    std::size_t end = composition.size() - 1;
    if (end > 0 && IsTrailingSurrogate(composition[end])) --end;
    composition.erase(end);
  } else if (read.keyCode == kKeyEscape) {
    composition.clear();
  }
  return true;
}

int KeyFocusInputMethod() {
  auto lock = LockWorld();
  World& world = TheWorld();
  const ApplicationRecord* application = FindApplication(world, KeyFocusPid(world));
  return application != nullptr ? application->inputMethod : -1;
}

std::u16string CompositionOf(pid_t pid) {
  auto lock = LockWorld();
  const ApplicationRecord* application = FindApplication(TheWorld(), pid);
  return application != nullptr ? application->composition : std::u16string();
}

}  // namespace sim
