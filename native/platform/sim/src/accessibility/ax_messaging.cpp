// Messaging timeouts of the simulated desktop. A call to an application that does not answer
// waits for the timeout in effect for the element it is made on: the one set on that very object
// with AXUIElementSetMessagingTimeout, or else the global one. The wait passes on the world's
// virtual clock, never in real time.
#include "accessibility/ax_messaging.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "core_foundation/cf_values.h"
#include "instrumentation/call_trace.h"
#include "sim/calls.h"

namespace sim {

AXError AwaitAnswer(World& world, const __AXUIElement& element, const char* operation,
                    std::u16string_view name) {
  // A process serves accessibility messages on its main run loop, which is busy with this call.
  const bool self = element.pid == getpid();
  ApplicationRecord* application = FindApplication(world, element.pid);
  if (!self && (application == nullptr || application->responsive)) return kAXErrorSuccess;
  const double seconds = element.messagingTimeout > 0       ? element.messagingTimeout
                         : world.globalMessagingTimeout > 0 ? world.globalMessagingTimeout
                                                            : kDefaultMessagingTimeout;
  world.messagingClock += seconds;
  if (Recording()) {
    world.messagingWaits.push_back({std::string(operation) + " " +
                                        ElementLabel(element.pid, element.element) + " " +
                                        ToUtf8(name),
                                    seconds});
  }
  return kAXErrorCannotComplete;
}

AXError Reach(World& world, const __AXUIElement& element, const char* operation,
              std::u16string_view attribute, ApplicationRecord** application,
              ElementRecord** record) {
  AXError answered = AwaitAnswer(world, element, operation, attribute);
  if (answered != kAXErrorSuccess) return answered;
  *application = FindApplication(world, element.pid);
  *record = nullptr;
  if (element.element == 0) return *application == nullptr ? kAXErrorCannotComplete : answered;
  *record = FindElement(world, element.element);
  if (*application == nullptr || *record == nullptr || (*record)->gone ||
      (*record)->pid != element.pid) {
    return kAXErrorInvalidUIElement;
  }
  return kAXErrorSuccess;
}

}  // namespace sim

extern "C" AXError AXUIElementSetMessagingTimeout(AXUIElementRef element, float timeoutInSeconds) {
  constexpr char kOperation[] = "AXUIElementSetMessagingTimeout";
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, kOperation);
  if (sim::Tracing()) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeoutInSeconds));
    sim::TraceCall(std::string(kOperation) + " " +
                   (object != nullptr ? sim::ElementLabel(object->pid, object->element) : "?") +
                   " " + seconds);
  }
  // Timeouts must be positive; 0 puts the element back on the global timeout.
  if (object == nullptr || !(timeoutInSeconds >= 0) || std::isinf(timeoutInSeconds)) {
    return kAXErrorIllegalArgument;
  }
  auto lock = sim::LockWorld();
  // On the system-wide element it is the process's global timeout (AXUIElement.h).
  if (object->element == sim::kSystemWideElement) {
    sim::TheWorld().globalMessagingTimeout = timeoutInSeconds;
    return kAXErrorSuccess;
  }
  object->messagingTimeout = timeoutInSeconds;
  return kAXErrorSuccess;
}
