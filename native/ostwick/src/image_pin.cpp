#include "image_pin.h"

#include <dlfcn.h>

namespace ostwick {

void PinImage() {
  static const bool pinned = [] {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&PinImage), &info) == 0 || info.dli_fname == nullptr) {
      return false;
    }
    // RTLD_NOLOAD: the image already loaded under this name, never a second copy. The pin is the
    // reference taken here, which is never given back: the host's dlclose gives back only its
    // own. RTLD_NODELETE adds to it where the loader honours it with RTLD_NOLOAD (glibc); dyld
    // does not (DyldAPIs.cpp, dlopen_from: a RTLD_NOLOAD open takes its reference and returns
    // before the RTLD_NODELETE case), so on macOS, where a bundle can be unloaded, the reference
    // alone keeps the image.
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  }();
  static_cast<void>(pinned);
}

}  // namespace ostwick
