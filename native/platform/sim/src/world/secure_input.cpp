#include "world/secure_input.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "session/console_session.h"
#include "sim/secure_input.h"
#include "world/world.h"

namespace sim {
namespace {

constexpr std::u16string_view kSecureTextField = u"AXSecureTextField";

struct Holders {
  std::mutex mutex;
  std::vector<pid_t> pids;  // in the order they turned it on
};

Holders& TheHolders() {
  static Holders* holders = new Holders();  // never destroyed: detached threads may use it
  return *holders;
}

// AppKit's NSSecureTextField turns secure event input on while it is first responder in the
// active application, and off when it resigns or the application is no longer active.
pid_t FocusedSecureFieldHolder() {
  auto lock = LockWorld();
  World& world = TheWorld();
  ApplicationRecord* front = FindApplication(world, world.frontmost);
  if (front == nullptr) return 0;
  ElementRecord* focused = FindElement(world, front->focusedElement);
  if (focused == nullptr || focused->gone || focused->subrole != kSecureTextField) return 0;
  return front->application.pid;
}

}  // namespace

void NoteSecureInputChange() {
  pid_t holder = 0;
  {
    Holders& holders = TheHolders();
    std::lock_guard<std::mutex> lock(holders.mutex);
    if (!holders.pids.empty()) holder = holders.pids.front();
  }
  if (holder == 0) holder = FocusedSecureFieldHolder();
  SetSecureInputPid(holder);
}

void ResetSecureEventInput() {
  {
    Holders& holders = TheHolders();
    std::lock_guard<std::mutex> lock(holders.mutex);
    holders.pids.clear();
  }
  NoteSecureInputChange();
}

bool SetSecureEventInput(pid_t pid, bool on) {
  if (pid <= 0) return false;
  {
    Holders& holders = TheHolders();
    std::lock_guard<std::mutex> lock(holders.mutex);
    auto found = std::find(holders.pids.begin(), holders.pids.end(), pid);
    if (on && found == holders.pids.end()) holders.pids.push_back(pid);
    if (!on && found != holders.pids.end()) holders.pids.erase(found);
  }
  NoteSecureInputChange();
  return true;
}

pid_t SecureInputHolder() { return SecureInputPid(); }

}  // namespace sim
