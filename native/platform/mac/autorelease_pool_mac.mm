// The autorelease pool on macOS: @autoreleasepool, which the Objective-C runtime pushes and pops.
// objc_autoreleasePoolPush and Pop are not declared in the SDK's headers.
#include "platform/autorelease_pool.h"

namespace platform {

void WithAutoreleasePool(void (*body)(void* context), void* context) {
  @autoreleasepool {
    body(context);
  }
}

}  // namespace platform
