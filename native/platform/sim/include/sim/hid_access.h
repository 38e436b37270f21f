// The simulated desktop's check and request of the HID privacy permissions, declared with IOKit's
// own names and signatures (IOKit/hidsystem/IOHIDLib.h, macOS 10.15 and later). Both answer from
// the permission states of sim/permissions.h.
#pragma once

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

// Plain enums, as the SDK declares them.
typedef enum { kIOHIDRequestTypePostEvent, kIOHIDRequestTypeListenEvent } IOHIDRequestType;
typedef enum {
  kIOHIDAccessTypeGranted,
  kIOHIDAccessTypeDenied,
  kIOHIDAccessTypeUnknown
} IOHIDAccessType;

IOHIDAccessType IOHIDCheckAccess(IOHIDRequestType requestType);
// Waits for the user's answer when the system prompts: IOKitUser's IOHIDLib.c blocks on a
// semaphore until TCC's request completes, and returns whether access was granted.
bool IOHIDRequestAccess(IOHIDRequestType requestType);

#ifdef __cplusplus
}
#endif
