// Cooperative activation, as AppKit documents it from macOS 14 (NSApplication's
// yieldActivationToApplication:, NSRunningApplication's activateFromApplication:options:, and
// "Passing control from one app to another with cooperative activation"): activation is a
// request, not a command, and an application that is not active takes the front only once the
// active one has yielded to it. Before 14 the system grants every request of a running
// application that accepts activation.
#include "workspace/activation_policy.h"

namespace sim {

namespace {
constexpr int kFirstCooperativeVersion = 14;
}  // namespace

bool CooperativeActivation(const World& world) {
  return world.systemVersion >= kFirstCooperativeVersion;
}

void YieldActivation(World& world, pid_t from, pid_t to) {
  world.yieldFrom = from;
  world.yieldTo = to;
}

bool ActivationAllowed(const World& world, pid_t pid) {
  if (!CooperativeActivation(world) || world.frontmost == pid) return true;
  return world.yieldTo == pid && world.yieldFrom != 0 && world.yieldFrom == world.frontmost;
}

void SetSystemVersion(int major) {
  auto lock = LockWorld();
  TheWorld().systemVersion = major;
}

}  // namespace sim
