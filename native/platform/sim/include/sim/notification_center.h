// The simulated desktop's distributed notification center, declared with CoreFoundation's own
// names and signatures (CFNotificationCenter.h). The stand-in posts "com.apple.accessibility.api"
// on it when the accessibility permission changes (sim/permissions.h), and delivers each
// notification on the main run loop, as the distributed center delivers to the main thread.
#pragma once

#include "sim/core_foundation.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef CFStringRef CFNotificationName;
typedef struct __CFNotificationCenter* CFNotificationCenterRef;

typedef void (*CFNotificationCallback)(CFNotificationCenterRef center, void* observer,
                                       CFNotificationName name, const void* object,
                                       CFDictionaryRef userInfo);

typedef enum CFNotificationSuspensionBehavior : CFIndex {
  CFNotificationSuspensionBehaviorDrop = 1,
  CFNotificationSuspensionBehaviorCoalesce = 2,
  CFNotificationSuspensionBehaviorHold = 3,
  CFNotificationSuspensionBehaviorDeliverImmediately = 4,
} CFNotificationSuspensionBehavior;

// The process's one distributed center, under the Get rule: never released.
CFNotificationCenterRef CFNotificationCenterGetDistributedCenter(void);
// A null name hears every notification; `object` and the suspension behaviour are kept by the
// platform but change nothing here, as this process is never suspended.
void CFNotificationCenterAddObserver(CFNotificationCenterRef center, const void* observer,
                                     CFNotificationCallback callBack, CFStringRef name,
                                     const void* object,
                                     CFNotificationSuspensionBehavior suspensionBehavior);
// Removes the observer's registrations for the name (null: for every name). A notification
// already queued for a removed registration is not delivered.
void CFNotificationCenterRemoveObserver(CFNotificationCenterRef center, const void* observer,
                                        CFNotificationName name, const void* object);

#ifdef __cplusplus
}
#endif
