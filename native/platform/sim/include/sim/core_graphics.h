// The simulated desktop's CoreGraphics keyboard events, declared with the framework's own names
// and signatures.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "sim/core_foundation.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct __CGEvent* CGEventRef;
typedef struct __CGEventSource* CGEventSourceRef;
typedef uint16_t CGKeyCode;
typedef unsigned long UniCharCount;

typedef double CGFloat;
struct CGPoint {
  CGFloat x;
  CGFloat y;
};
typedef struct CGPoint CGPoint;
struct CGSize {
  CGFloat width;
  CGFloat height;
};
typedef struct CGSize CGSize;
// Accessibility gives rectangles in screen coordinates with the origin at the top left of the
// main display, y growing downwards.
struct CGRect {
  CGPoint origin;
  CGSize size;
};
typedef struct CGRect CGRect;

// An option set: in C++ the flags stay a plain integer type, their constants an unnamed enum of
// that type. uint64_t is unsigned long long on macOS.
typedef unsigned long long CGEventFlags;
enum : CGEventFlags {
  kCGEventFlagMaskAlphaShift = 0x00010000,
  kCGEventFlagMaskShift = 0x00020000,
  kCGEventFlagMaskControl = 0x00040000,
  kCGEventFlagMaskAlternate = 0x00080000,
  kCGEventFlagMaskCommand = 0x00100000,
  kCGEventFlagMaskNonCoalesced = 0x00000100,
};

typedef enum CGEventTapLocation : uint32_t {
  kCGHIDEventTap = 0,
  kCGSessionEventTap = 1,
  kCGAnnotatedSessionEventTap = 2,
} CGEventTapLocation;

CFTypeID CGEventGetTypeID(void);
CGEventRef CGEventCreateKeyboardEvent(CGEventSourceRef source, CGKeyCode virtualKey, bool keyDown);
void CGEventSetFlags(CGEventRef event, CGEventFlags flags);
CGEventFlags CGEventGetFlags(CGEventRef event);
void CGEventKeyboardSetUnicodeString(CGEventRef event, UniCharCount stringLength,
                                     const UniChar* unicodeString);
void CGEventPost(CGEventTapLocation tap, CGEventRef event);
bool CGPreflightPostEventAccess(void);
// "Requests event synthesizing access if absent, potentially prompting" (CGEvent.h): whether the
// process has it once the request is answered.
bool CGRequestPostEventAccess(void);

// The window server session of the calling process, or null outside a GUI session.
CFDictionaryRef CGSessionCopyCurrentDictionary(void);

#ifdef __cplusplus
}
#endif
