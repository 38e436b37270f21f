// Lending the general pasteboard to one paste and giving it back: everything on it is kept, the
// transcript goes on alone, marked so that clipboard managers leave it out of their histories,
// and the user's contents go back unless someone wrote to the pasteboard meanwhile.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pasteboard.h"

namespace insertion {

class PasteboardSwap {
 public:
  PasteboardSwap() = default;
  PasteboardSwap(const PasteboardSwap&) = delete;
  PasteboardSwap& operator=(const PasteboardSwap&) = delete;
  // Gives the pasteboard back if that is still owed.
  ~PasteboardSwap() { GiveBack(); }

  // Takes every item with every type, then writes the text as the only item, with the
  // "org.nspasteboard" marker types that clipboard managers skip (nspasteboard.org). False when
  // the pasteboard did not take it; the user's contents are then put back at once.
  bool Lend(std::u16string_view text);

  // Puts the user's contents back, once, if the pasteboard's change count is still the one the
  // transcript got: someone who copied meanwhile keeps their copy. Whether they went back.
  bool GiveBack();

 private:
  bool lent_ = false;
  platform::pasteboard::Contents saved_;
  std::int64_t written_ = 0;  // the change count the transcript got
};

}  // namespace insertion
