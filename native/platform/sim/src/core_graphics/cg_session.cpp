// CGSessionCopyCurrentDictionary of the simulated desktop: a GUI session on the console, with
// "kCGSSessionSecureInputPID" while a process holds secure event input, as the window server
// writes it into the session's dictionary (xnu's IOKitKeysPrivate.h names the key the kernel
// reads from the console users, kIOConsoleSessionSecureInputPIDKey).
#include "instrumentation/call_trace.h"
#include "session/console_session.h"
#include "sim/core_graphics.h"
#include "sim/failures.h"

extern "C" {

CFDictionaryRef CGSessionCopyCurrentDictionary(void) {
  if (sim::Tracing()) sim::TraceCall("CGSessionCopyCurrentDictionary");
  // No session to ask: a process outside the GUI session, or a window server that is disabled.
  if (sim::TakeInjectedFailure("CGSessionCopyCurrentDictionary")) return nullptr;
  CFMutableDictionaryRef session = CFDictionaryCreateMutable(
      kCFAllocatorDefault, 2, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(session, CFSTR("kCGSSessionOnConsoleKey"), kCFBooleanTrue);
  int holder = sim::SecureInputPid();
  if (holder != 0) {
    CFNumberRef pid = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &holder);
    CFDictionarySetValue(session, CFSTR("kCGSSessionSecureInputPID"), pid);
    CFRelease(pid);
  }
  return session;
}

}  // extern "C"
