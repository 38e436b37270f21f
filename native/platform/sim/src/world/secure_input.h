// Who holds secure event input, worked out from the desktop: the processes that turned it on, or
// the frontmost application while a secure text field of it has focus (sim/secure_input.h).
#pragma once

namespace sim {

// Works the holder out again and records it in the console session, which tells whoever listens
// when it changed. Called after every change of the world that can move it; never with the world
// or the object registry locked.
void NoteSecureInputChange();

// Forgets the processes that turned it on, then works the holder out again.
void ResetSecureEventInput();

}  // namespace sim
