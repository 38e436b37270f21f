#include "console_security_watch.h"

#include "emit.h"
#include "fn_state.h"
#include "platform/core_foundation.h"
#include "platform/iokit_hid.h"
#include "secure_input_state.h"
#include "session_secure_input.h"

namespace pelloran {
namespace {

// The interest type that IOService::updateConsoleUsers messages (kIOConsoleSecurityInterest of
// xnu's IOKitKeysPrivate.h; the SDK does not carry it).
constexpr char kConsoleSecurityInterest[] = "IOConsoleSecurityInterest";

// The root of the service plane: IOService::attach(0) makes the platform expert device the root
// that IOService::getServiceRoot() gives (xnu IOService.cpp).
constexpr char kServiceRootClass[] = "IOPlatformExpertDevice";

// IOKitLib.h: a null main port means the default one (kIOMainPortDefault, from macOS 12, is its
// synonym).
constexpr mach_port_t kDefaultMainPort = 0;

void consoleSecurityCallback(void* /*refcon*/, io_service_t /*service*/, uint32_t messageType,
                             void* /*messageArgument*/) {
  if (messageType == kIOMessageConsoleSecurityChange) reportSecureInput();
}

}  // namespace

bool watchConsoleSecurity() {
  // The port and the notification are never released: both live until the process ends.
  IONotificationPortRef port = IONotificationPortCreate(kDefaultMainPort);
  if (port == nullptr) return false;
  CFRunLoopSourceRef source = IONotificationPortGetRunLoopSource(port);
  if (source == nullptr) return false;
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopCommonModes);
  // The matching dictionary is consumed by the look-up.
  io_service_t root =
      IOServiceGetMatchingService(kDefaultMainPort, IOServiceMatching(kServiceRootClass));
  if (root == 0) return false;
  io_object_t notification = 0;
  kern_return_t added = IOServiceAddInterestNotification(
      port, root, kConsoleSecurityInterest, consoleSecurityCallback, nullptr, &notification);
  IOObjectRelease(root);
  return added == kIOReturnSuccess;
}

void reportSecureInput() {
  SecureInput now;
  if (!readSessionSecureInput(&now)) return;
  switch (secureInputChange(now)) {
    case SecureInputChange::kBegan:
      emitSecureInputOn(now.pid);
      if (const char* name = fnSecureInputBegan()) emit(name);
      break;
    case SecureInputChange::kMoved:
      // The keyboards were silent already: a press held now came from elsewhere (the top case),
      // whose release still comes.
      emitSecureInputOn(now.pid);
      break;
    case SecureInputChange::kEnded:
      emit("secureInputOff");
      break;
    case SecureInputChange::kNone:
      break;
  }
}

}  // namespace pelloran
