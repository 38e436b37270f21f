// The CoreFoundation constants of static storage. They are constant-initialised, so nothing
// runs at load, and never destroyed, so that an exit on one thread cannot pull them from under
// another; the registry takes them as immortal objects when it starts.
#include <utility>

#include "core_foundation/cf_values.h"

namespace {

// Holds an object whose destructor never runs.
template <typename T>
union Forever {
  template <typename... Args>
  constexpr explicit Forever(Args&&... args) : object(std::forward<Args>(args)...) {}
  ~Forever() {}
  T object;
};

Forever<__CFBoolean> gTrue(true);
Forever<__CFBoolean> gFalse(false);
Forever<__CFString> gDefaultModeName(u"kCFRunLoopDefaultMode", std::size_t{21});
Forever<__CFString> gCommonModesName(u"kCFRunLoopCommonModes", std::size_t{21});

}  // namespace

std::vector<sim::Object*> sim::StaticObjects() {
  return {&gTrue.object, &gFalse.object, &gDefaultModeName.object, &gCommonModesName.object};
}

extern "C" {

const CFBooleanRef kCFBooleanTrue = &gTrue.object;
const CFBooleanRef kCFBooleanFalse = &gFalse.object;
const CFStringRef kCFRunLoopDefaultMode = &gDefaultModeName.object;
const CFStringRef kCFRunLoopCommonModes = &gCommonModesName.object;

}  // extern "C"
