// IsSecureEventInputEnabled of the simulated desktop: whether the console session records a
// holder of secure event input, as the window server does for every process of the session.
#include "sim/secure_event_input.h"

#include "instrumentation/call_trace.h"
#include "session/console_session.h"

extern "C" Boolean IsSecureEventInputEnabled(void) {
  if (sim::Tracing()) sim::TraceCall("IsSecureEventInputEnabled");
  return sim::SecureInputPid() != 0;
}
