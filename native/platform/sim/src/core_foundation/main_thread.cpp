// Which thread is the process's main thread, asked of the system: the stand-in's main run loop
// belongs to it, as on macOS.
#include "sim/run_loop.h"

#if defined(__APPLE__)
#include <pthread.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace sim {

#if defined(__APPLE__)
bool IsMainThread() { return pthread_main_np() != 0; }
#else
// On Linux the main thread's thread identifier is the process identifier.
bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }
#endif

}  // namespace sim
