// The accessibility permission of the simulated process, read at each call. AXIsProcessTrusted
// answers from TCC's record, so a stale grant still answers true (sim/permissions.h).
#include "instrumentation/call_trace.h"
#include "privacy/privacy_permissions.h"
#include "sim/accessibility.h"

extern "C" {

Boolean AXIsProcessTrusted(void) {
  if (sim::Tracing()) sim::TraceCall("AXIsProcessTrusted");
  return sim::StateOf(sim::Permission::kAccessibility) == sim::PermissionState::kGranted;
}

Boolean AXIsProcessTrustedWithOptions(CFDictionaryRef options) {
  if (sim::Tracing()) sim::TraceCall("AXIsProcessTrustedWithOptions");
  const bool trusted =
      sim::StateOf(sim::Permission::kAccessibility) == sim::PermissionState::kGranted;
  const void* prompt =
      options != nullptr ? CFDictionaryGetValue(options, kAXTrustedCheckOptionPrompt) : nullptr;
  if (!trusted && prompt == static_cast<const void*>(kCFBooleanTrue)) {
    sim::RequestWithoutWaiting(sim::Permission::kAccessibility);
  }
  return trusted;
}

}  // extern "C"
