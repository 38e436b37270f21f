// The CoreFoundation constants of static storage. They are constant-initialised, so nothing
// runs at load; the registry takes them as immortal objects when it starts.
#include "cf_values.h"

namespace {

__CFBoolean gTrue(true);
__CFBoolean gFalse(false);
__CFString gDefaultModeName(u"kCFRunLoopDefaultMode", 21);
__CFString gCommonModesName(u"kCFRunLoopCommonModes", 21);

}  // namespace

std::vector<sim::Object*> sim::StaticObjects() {
  return {&gTrue, &gFalse, &gDefaultModeName, &gCommonModesName};
}

extern "C" {

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;
const CFStringRef kCFRunLoopDefaultMode = &gDefaultModeName;
const CFStringRef kCFRunLoopCommonModes = &gCommonModesName;

}  // extern "C"
