// The simulated desktop's query of secure event input, declared with HIToolbox's own name and
// signature, as Apple documents it (CarbonEvents.h). Tests turn secure event input on and off
// through sim/secure_input.h.
#pragma once

#include "sim/core_foundation.h"

#ifdef __cplusplus
extern "C" {
#endif

// True while any process holds secure event input (sim::SecureInputHolder() is not 0), whichever
// process asks: the platform answers for the whole session, not for the caller.
Boolean IsSecureEventInputEnabled(void);

#ifdef __cplusplus
}
#endif
