// Keeping the add-on's own image mapped for the life of the process.
#pragma once

namespace ostwick {

// The host unloads an add-on when the last environment that loaded it ends, and that may be a
// worker's, on the worker's thread, while the main thread is still in the add-on's code: in a
// platform callback that waits for the state lock as the add-on stops itself, or just entering
// one. Pinned, the image never goes. Runs on the JavaScript thread of any environment; the first
// call pins, later ones do nothing. A failure leaves the image as the host loaded it.
void PinImage();

}  // namespace ostwick
