// The privacy permissions of the simulated process: TCC's record for each, what a prompt leaves,
// and what follows from them for the rest of the world (`trusted`, `postEventAccess`).
#include "privacy/privacy_permissions.h"

#include "core_foundation/distributed_center.h"
#include "core_foundation/run_loop.h"
#include "world/world.h"

namespace sim {
namespace {

World::PermissionRecord& Record(World& world, Permission permission) {
  return world.permissions[static_cast<int>(permission)];
}

// Caller holds the world lock. The accessibility calls work only with a grant that TCC matches
// to the process; posting works with its own grant.
void Derive(World& world) {
  world.trusted = Record(world, Permission::kAccessibility).state == PermissionState::kGranted &&
                  !world.accessibilityStale;
  world.postEventAccess = Record(world, Permission::kPostEvents).state == PermissionState::kGranted;
}

// Caller holds the world lock. Counts a prompt and applies its answer while TCC has none; true
// when the accessibility permission changed.
bool Prompt(World& world, Permission permission) {
  World::PermissionRecord& record = Record(world, permission);
  if (record.state != PermissionState::kUnknown) return false;
  ++record.prompts;
  record.state = record.onPrompt;
  Derive(world);
  return permission == Permission::kAccessibility && record.state != PermissionState::kUnknown;
}

}  // namespace

PermissionState StateOf(Permission permission) {
  auto lock = LockWorld();
  return Record(TheWorld(), permission).state;
}

PermissionState RequestAndWait(Permission permission) {
  bool changed;
  PermissionState after;
  {
    auto lock = LockWorld();
    changed = Prompt(TheWorld(), permission);
    after = Record(TheWorld(), permission).state;
  }
  if (changed) PostDistributedNotification(kAccessibilityApiNotification);
  return after;
}

void RequestWithoutWaiting(Permission permission) {
  unsigned long generation;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    if (Record(world, permission).state != PermissionState::kUnknown) return;
    generation = world.generation;
  }
  PerformOnMainQueue([permission, generation] {
    bool changed;
    {
      auto lock = LockWorld();
      if (TheWorld().generation != generation) return;
      changed = Prompt(TheWorld(), permission);
    }
    if (changed) PostDistributedNotification(kAccessibilityApiNotification);
  });
}

void ResetPermissions() {
  auto lock = LockWorld();
  World& world = TheWorld();
  for (World::PermissionRecord& record : world.permissions) record = {};
  world.accessibilityStale = false;
  world.openedUrls.clear();
  Derive(world);
}

void SetPermission(Permission permission, PermissionState state, PermissionState onPrompt) {
  bool changed;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    World::PermissionRecord& record = Record(world, permission);
    changed = permission == Permission::kAccessibility &&
              (record.state != state || world.accessibilityStale);
    record.state = state;
    record.onPrompt = onPrompt;
    if (permission == Permission::kAccessibility) world.accessibilityStale = false;
    Derive(world);
  }
  if (changed) PostDistributedNotification(kAccessibilityApiNotification);
}

PermissionState PermissionOf(Permission permission) { return StateOf(permission); }

void SetAccessibilityStale(bool stale) {
  bool changed;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    World::PermissionRecord& record = Record(world, Permission::kAccessibility);
    changed =
        world.accessibilityStale != stale || (stale && record.state != PermissionState::kGranted);
    if (stale) record.state = PermissionState::kGranted;
    world.accessibilityStale = stale;
    Derive(world);
  }
  if (changed) PostDistributedNotification(kAccessibilityApiNotification);
}

bool AccessibilityStale() {
  auto lock = LockWorld();
  return TheWorld().accessibilityStale;
}

unsigned PromptCount(Permission permission) {
  auto lock = LockWorld();
  return Record(TheWorld(), permission).prompts;
}

std::vector<std::string> OpenedUrls() {
  auto lock = LockWorld();
  return TheWorld().openedUrls;
}

}  // namespace sim
