#include "image_pin.h"

#include <dlfcn.h>

namespace ostwick {

void PinImage() {
  static const bool pinned = [] {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&PinImage), &info) == 0 || info.dli_fname == nullptr) {
      return false;
    }
    // RTLD_NOLOAD: the image already loaded under this name, never a second copy. The reference
    // taken here is never given back, and RTLD_NODELETE keeps the image even past a dlclose of
    // every reference (on macOS a bundle can be unloaded too).
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  }();
  static_cast<void>(pinned);
}

}  // namespace ostwick
