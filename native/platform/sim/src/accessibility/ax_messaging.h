// Messaging an application through one of its elements: whether it answers, and the wait on the
// virtual clock when it does not.
#pragma once

#include <string_view>

#include "accessibility/ax_objects.h"
#include "world/world.h"

namespace sim {

// Caller holds the world lock. kAXErrorSuccess when the element's application answers; for an
// unresponsive application, or the calling process itself, the messaging timeout in effect for
// the element passes on the virtual clock (recorded as the call of `operation` for `name`) and
// the result is kAXErrorCannotComplete.
AXError AwaitAnswer(World& world, const __AXUIElement& element, const char* operation,
                    std::u16string_view name);

// Caller holds the world lock. Messages the element's application for the operation (as
// AwaitAnswer): its record, and the element's (null for the application element), once it
// answered; kAXErrorInvalidUIElement for an element that went away.
AXError Reach(World& world, const __AXUIElement& element, const char* operation,
              std::u16string_view attribute, ApplicationRecord** application,
              ElementRecord** record);

}  // namespace sim
