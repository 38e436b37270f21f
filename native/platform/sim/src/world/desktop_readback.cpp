// Reading the world back, for tests that check what typing or the code under test left there.
#include "world/world.h"

namespace sim {
namespace {

bool ReadElement(int element, ElementValue ElementRecord::*field, ElementValue* out) {
  auto lock = LockWorld();
  ElementRecord* record = FindElement(TheWorld(), element);
  if (record == nullptr) return false;
  *out = record->*field;
  return true;
}

}  // namespace

bool ElementValueOf(int element, ElementValue* value) {
  return ReadElement(element, &ElementRecord::value, value);
}

bool SelectedRangeOf(int element, ElementValue* range) {
  return ReadElement(element, &ElementRecord::selectedRange, range);
}

pid_t Frontmost() {
  auto lock = LockWorld();
  return TheWorld().frontmost;
}

}  // namespace sim
