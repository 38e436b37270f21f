#include "modifier_state.h"

namespace layouts {
namespace {

// The Carbon modifier bits, already shifted right by 8.
constexpr uint32_t kCommand = 0x01;
constexpr uint32_t kShift = 0x02;
constexpr uint32_t kCapsLock = 0x04;
constexpr uint32_t kOption = 0x08;
constexpr uint32_t kControl = 0x10;

}  // namespace

uint32_t ModifierKeyState(CGEventFlags flags) {
  uint32_t state = 0;
  if ((flags & kCGEventFlagMaskCommand) != 0) state |= kCommand;
  if ((flags & kCGEventFlagMaskShift) != 0) state |= kShift;
  if ((flags & kCGEventFlagMaskAlphaShift) != 0) state |= kCapsLock;
  if ((flags & kCGEventFlagMaskAlternate) != 0) state |= kOption;
  if ((flags & kCGEventFlagMaskControl) != 0) state |= kControl;
  return state;
}

}  // namespace layouts
