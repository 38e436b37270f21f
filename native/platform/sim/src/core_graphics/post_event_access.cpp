// The permission to post events. On macOS from 10.15 TCC checks it apart from the accessibility
// permission (CGPreflightPostEventAccess in CGEvent.h), and the window server drops events that
// a process without it posts: CGEventPost returns nothing, so the process cannot tell.
#include "core_graphics/post_event_access.h"

#include "instrumentation/call_trace.h"
#include "privacy/privacy_permissions.h"
#include "sim/core_graphics.h"
#include "world/world.h"

namespace sim {

bool PostEventAccess() {
  auto lock = LockWorld();
  return TheWorld().postEventAccess;
}

}  // namespace sim

extern "C" bool CGPreflightPostEventAccess(void) {
  if (sim::Tracing()) sim::TraceCall("CGPreflightPostEventAccess");
  return sim::PostEventAccess();
}

// The request is modelled as waiting for the user's answer, as IOHIDRequestAccess does for the
// same TCC service (kTCCServicePostEvent in IOKitUser's IOHIDLib.c); CGEvent.h does not say.
extern "C" bool CGRequestPostEventAccess(void) {
  if (sim::Tracing()) sim::TraceCall("CGRequestPostEventAccess");
  return sim::RequestAndWait(sim::Permission::kPostEvents) == sim::PermissionState::kGranted;
}
