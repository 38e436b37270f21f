// HIToolbox's query of secure event input, macOS only. The SDK the build uses carries Carbon as
// a linker stub without headers, so it is declared here as Apple documents it (HIToolbox's
// CarbonEvents.h; Technical Note TN2150); the symbol binds to Carbon (-framework Carbon).
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#ifdef __cplusplus
extern "C" {
#endif

// True while any process, this one or another, has secure event input enabled.
extern Boolean IsSecureEventInputEnabled(void);

#ifdef __cplusplus
}
#endif
