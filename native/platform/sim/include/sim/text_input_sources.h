// The simulated desktop's keyboard layouts as the text input sources give them: the current
// keyboard layout, its properties, the keyboard type, and UCKeyTranslate over the layout's
// "uchr" data, declared with the frameworks' own names and signatures. UCKeyTranslate and its
// types are CoreServices' (CarbonCore's UnicodeUtilities.h); the text input sources and
// LMGetKbdType are HIToolbox's, as Apple documents them (TextInputSources.h, Events.h).
#pragma once

#include "sim/core_foundation.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef SInt32 OSStatus;
typedef UInt32 OptionBits;
typedef unsigned long UniCharCount;

// The layout's data, read only by UCKeyTranslate.
typedef struct UCKeyboardLayout UCKeyboardLayout;

enum {
  kUCKeyActionDown = 0,
  kUCKeyActionUp = 1,
  kUCKeyActionAutoKey = 2,
  kUCKeyActionDisplay = 3,
};

enum {
  kUCKeyTranslateNoDeadKeysBit = 0,
};

enum {
  kUCKeyTranslateNoDeadKeysMask = 1L << kUCKeyTranslateNoDeadKeysBit,
};

// modifierKeyState is the Carbon event modifiers shifted right by 8 bits: Command 0x01, Shift
// 0x02, Caps Lock 0x04, Option 0x08, Control 0x10.
OSStatus UCKeyTranslate(const UCKeyboardLayout* keyLayoutPtr, UInt16 virtualKeyCode,
                        UInt16 keyAction, UInt32 modifierKeyState, UInt32 keyboardType,
                        OptionBits keyTranslateOptions, UInt32* deadKeyState,
                        UniCharCount maxStringLength, UniCharCount* actualStringLength,
                        UniChar unicodeString[]);

typedef struct __TISInputSource* TISInputSourceRef;

CFTypeID TISInputSourceGetTypeID(void);
// The input source that types now: the current keyboard layout, or the input mode of an input
// method that the document with keyboard focus uses. Its kTISPropertyInputSourceType tells which.
TISInputSourceRef TISCopyCurrentKeyboardInputSource(void);
// The keyboard layout that types now, also under an input method: the one it composes from.
TISInputSourceRef TISCopyCurrentKeyboardLayoutInputSource(void);
// The property's value, owned by the input source (a get, not a copy), or null.
void* TISGetInputSourceProperty(TISInputSourceRef inputSource, CFStringRef propertyKey);

extern const CFStringRef kTISPropertyInputSourceID;         // CFString
extern const CFStringRef kTISPropertyLocalizedName;         // CFString
extern const CFStringRef kTISPropertyUnicodeKeyLayoutData;  // CFData of "uchr" data
extern const CFStringRef kTISPropertyInputSourceType;       // CFString: one of the types below

// The values of kTISPropertyInputSourceType for keyboard input sources: a layout, an input mode
// of an input method that has modes, and input methods with and without modes.
extern const CFStringRef kTISTypeKeyboardLayout;
extern const CFStringRef kTISTypeKeyboardInputMode;
extern const CFStringRef kTISTypeKeyboardInputMethodModeEnabled;
extern const CFStringRef kTISTypeKeyboardInputMethodWithoutModes;

// The physical keyboard's type, for UCKeyTranslate.
UInt8 LMGetKbdType(void);

#ifdef __cplusplus
}
#endif
