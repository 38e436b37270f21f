#include "session/console_session.h"

#include <unistd.h>

#include <mutex>

#include "iokit/io_notification.h"
#include "sim/secure_input.h"

namespace sim {
namespace {

struct Session {
  std::mutex mutex;  // taken alone: nothing else is locked while it is held
  pid_t secureInputPid = 0;
  // Held while the listener runs, so that once a new listener is set the old one is not running
  // and never runs again. Taken after nothing but the stand-in's own callers' locks.
  std::mutex listening;
  void (*listener)(void*) = nullptr;
  void* context = nullptr;
};

Session& TheSession() {
  static Session* session = new Session();  // never destroyed: detached threads may still use it
  return *session;
}

}  // namespace

pid_t SecureInputPid() {
  Session& session = TheSession();
  std::lock_guard<std::mutex> lock(session.mutex);
  return session.secureInputPid;
}

bool SecureInputBlocksKeyboards() {
  pid_t holder = SecureInputPid();
  return holder != 0 && holder != getpid();
}

void SetSecureInputPid(pid_t pid) {
  Session& session = TheSession();
  {
    std::lock_guard<std::mutex> lock(session.mutex);
    if (session.secureInputPid == pid) return;
    session.secureInputPid = pid;
  }
  PostConsoleSecurityChange();
  std::lock_guard<std::mutex> lock(session.listening);
  if (session.listener != nullptr) session.listener(session.context);
}

void SetSecureInputListener(void (*listener)(void* context), void* context) {
  Session& session = TheSession();
  std::lock_guard<std::mutex> lock(session.listening);
  session.listener = listener;
  session.context = context;
}

}  // namespace sim
