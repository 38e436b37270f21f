// HIToolbox's text input sources and keyboard type, macOS only. The SDK the build uses carries
// Carbon as a linker stub without headers, so these are declared here as Apple documents them
// (HIToolbox's TextInputSources.h and Events.h); the symbols bind to Carbon (-framework Carbon).
// CoreServices, which declares UCKeyTranslate and the types used here, comes first.
#pragma once

#include <CoreServices/CoreServices.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct __TISInputSource* TISInputSourceRef;

extern CFTypeID TISInputSourceGetTypeID(void);
extern TISInputSourceRef TISCopyCurrentKeyboardInputSource(void);
extern TISInputSourceRef TISCopyCurrentKeyboardLayoutInputSource(void);
extern void* TISGetInputSourceProperty(TISInputSourceRef inputSource, CFStringRef propertyKey);

extern const CFStringRef kTISPropertyInputSourceID;
extern const CFStringRef kTISPropertyLocalizedName;
extern const CFStringRef kTISPropertyUnicodeKeyLayoutData;
extern const CFStringRef kTISPropertyInputSourceType;

extern const CFStringRef kTISTypeKeyboardLayout;
extern const CFStringRef kTISTypeKeyboardInputMode;
extern const CFStringRef kTISTypeKeyboardInputMethodModeEnabled;
extern const CFStringRef kTISTypeKeyboardInputMethodWithoutModes;

extern UInt8 LMGetKbdType(void);

#ifdef __cplusplus
}
#endif
