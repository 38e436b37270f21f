// The accessibility permission of the simulated process: a flag of the world, read at each call.
#include "instrumentation/call_trace.h"
#include "sim/accessibility.h"
#include "world/world.h"

extern "C" Boolean AXIsProcessTrusted(void) {
  if (sim::Tracing()) sim::TraceCall("AXIsProcessTrusted");
  auto lock = sim::LockWorld();
  return sim::TheWorld().trusted;
}
