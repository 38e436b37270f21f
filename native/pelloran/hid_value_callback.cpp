#include "hid_value_callback.h"

#include "emit.h"
#include "fn_state.h"

namespace pelloran {

void hidValueCallback(void* /*context*/, IOReturn /*result*/, void* sender, IOHIDValueRef value) {
  IOHIDElementRef element = IOHIDValueGetElement(value);
  uint32_t usagePage = IOHIDElementGetUsagePage(element);
  uint32_t usage = IOHIDElementGetUsage(element);
  CFIndex integer = IOHIDValueGetIntegerValue(value);
  if (const char* name = fnStateChange(usagePage, usage, integer, sender)) emit(name);
}

}  // namespace pelloran
