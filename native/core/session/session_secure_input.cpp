#include "core/session_secure_input.h"

#include "platform/cf_ptr.h"
#include "platform/core_graphics.h"

// The session dictionary's key for the secure-input process. CGSession.h names only some of the
// session's keys; xnu's IOKitKeysPrivate.h gives this one (kIOConsoleSessionSecureInputPIDKey),
// which the window server also writes into each console user's entry.
#define kSessionSecureInputPidKey "kCGSSessionSecureInputPID"

namespace core {

bool ReadSessionSecureInput(SessionSecureInput* out) {
  auto session = platform::CfPtr<CFDictionaryRef>::Adopt(CGSessionCopyCurrentDictionary());
  if (!session) return false;
  const void* pid = CFDictionaryGetValue(session.get(), CFSTR(kSessionSecureInputPidKey));
  *out = SessionSecureInput{};
  if (pid == nullptr) return true;
  out->on = true;
  int32_t number = 0;
  if (CFGetTypeID(pid) == CFNumberGetTypeID() &&
      CFNumberGetValue(static_cast<CFNumberRef>(pid), kCFNumberSInt32Type, &number) && number > 0) {
    out->pid = number;
  }
  return true;
}

}  // namespace core
