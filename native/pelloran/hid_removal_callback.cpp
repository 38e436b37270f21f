#include "hid_removal_callback.h"

#include "emit.h"
#include "fn_state.h"

namespace pelloran {

void hidRemovalCallback(void* /*context*/, IOReturn /*result*/, void* /*sender*/,
                        IOHIDDeviceRef device) {
  if (const char* name = fnDeviceRemoved(device)) emit(name);
}

}  // namespace pelloran
