// The CoreFoundation constants of static storage. They are constant-initialised, so nothing
// runs at load, and never destroyed, so that an exit on one thread cannot pull them from under
// another; the registry takes them as immortal objects when it starts.
#include <utility>

#include "core_foundation/cf_values.h"
#include "sim/accessibility.h"
#include "sim/text_input_sources.h"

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
// The text input sources' property keys (HIToolbox), spelled as the framework spells them.
Forever<__CFString> gInputSourceIdKey(u"TISPropertyInputSourceID", std::size_t{24});
Forever<__CFString> gLocalizedNameKey(u"TISPropertyLocalizedName", std::size_t{24});
Forever<__CFString> gLayoutDataKey(u"TISPropertyUnicodeKeyLayoutData", std::size_t{31});
Forever<__CFString> gInputSourceTypeKey(u"TISPropertyInputSourceType", std::size_t{26});
Forever<__CFString> gKeyboardLayoutType(u"TISTypeKeyboardLayout", std::size_t{21});
Forever<__CFString> gKeyboardInputModeType(u"TISTypeKeyboardInputMode", std::size_t{24});
Forever<__CFString> gInputMethodModeEnabledType(u"TISTypeKeyboardInputMethodModeEnabled",
                                                std::size_t{37});
Forever<__CFString> gInputMethodWithoutModesType(u"TISTypeKeyboardInputMethodWithoutModes",
                                                 std::size_t{38});
// CFPreferences' domain, user and host names, with the text the framework gives them.
Forever<__CFString> gAnyApplication(u"kCFPreferencesAnyApplication", std::size_t{28});
Forever<__CFString> gCurrentUser(u"kCFPreferencesCurrentUser", std::size_t{25});
Forever<__CFString> gAnyHost(u"kCFPreferencesAnyHost", std::size_t{21});
Forever<__CFString> gCurrentHost(u"kCFPreferencesCurrentHost", std::size_t{25});
// The accessibility trust check's prompt option (AXUIElement.h), a variable there, not a const.
Forever<__CFString> gTrustedCheckOptionPrompt(u"AXTrustedCheckOptionPrompt", std::size_t{26});

}  // namespace

std::vector<sim::Object*> sim::StaticObjects() {
  return {&gTrue.object,
          &gFalse.object,
          &gDefaultModeName.object,
          &gCommonModesName.object,
          &gInputSourceIdKey.object,
          &gLocalizedNameKey.object,
          &gLayoutDataKey.object,
          &gInputSourceTypeKey.object,
          &gKeyboardLayoutType.object,
          &gKeyboardInputModeType.object,
          &gInputMethodModeEnabledType.object,
          &gInputMethodWithoutModesType.object,
          &gAnyApplication.object,
          &gCurrentUser.object,
          &gAnyHost.object,
          &gCurrentHost.object,
          &gTrustedCheckOptionPrompt.object};
}

extern "C" {

const CFBooleanRef kCFBooleanTrue = &gTrue.object;
const CFBooleanRef kCFBooleanFalse = &gFalse.object;
const CFStringRef kCFRunLoopDefaultMode = &gDefaultModeName.object;
const CFStringRef kCFRunLoopCommonModes = &gCommonModesName.object;
const CFStringRef kTISPropertyInputSourceID = &gInputSourceIdKey.object;
const CFStringRef kTISPropertyLocalizedName = &gLocalizedNameKey.object;
const CFStringRef kTISPropertyUnicodeKeyLayoutData = &gLayoutDataKey.object;
const CFStringRef kTISPropertyInputSourceType = &gInputSourceTypeKey.object;
const CFStringRef kTISTypeKeyboardLayout = &gKeyboardLayoutType.object;
const CFStringRef kTISTypeKeyboardInputMode = &gKeyboardInputModeType.object;
const CFStringRef kTISTypeKeyboardInputMethodModeEnabled = &gInputMethodModeEnabledType.object;
const CFStringRef kTISTypeKeyboardInputMethodWithoutModes = &gInputMethodWithoutModesType.object;
const CFStringRef kCFPreferencesAnyApplication = &gAnyApplication.object;
const CFStringRef kCFPreferencesCurrentUser = &gCurrentUser.object;
const CFStringRef kCFPreferencesAnyHost = &gAnyHost.object;
const CFStringRef kCFPreferencesCurrentHost = &gCurrentHost.object;
CFStringRef kAXTrustedCheckOptionPrompt = &gTrustedCheckOptionPrompt.object;

}  // extern "C"
