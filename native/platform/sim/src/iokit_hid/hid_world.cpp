// The simulated HID world and the delivery of values to managers' callbacks.
#include "iokit_hid/hid_world.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core_foundation/run_loop.h"
#include "iokit_hid/hid_matching.h"
#include "session/console_session.h"
#include "sim/run_loop.h"

namespace sim {
namespace {

enum class Driver { kUnknown, kInProcess, kChannel };

// A poster off the main thread waits while this many values are undelivered, as a device's
// queue would fill, and goes on once the callback has caught up to the lower mark.
constexpr std::size_t kMaxPending = 4096;
constexpr std::size_t kResumePending = 1024;

struct World {
  std::mutex mutex;
  Driver driver = Driver::kUnknown;
  std::vector<__IOHIDDevice*> devices;  // one reference each
  IOReturn openResult = kIOReturnSuccess;
  bool createFails = false;
  std::vector<std::shared_ptr<HidManagerState>> managers;
  std::atomic<std::size_t> delivered{0};
  std::atomic<std::size_t> pending{0};
  std::condition_variable drained;
};

World& TheWorld() {
  static World* world = new World();  // never destroyed: detached threads may still use it
  return *world;
}

// Caller holds the mutex.
__IOHIDDevice* FindDevice(World& world, const std::string& name) {
  for (__IOHIDDevice* device : world.devices) {
    if (device->name == name) return device;
  }
  return nullptr;
}

bool Takes(const HidManagerState& manager, const __IOHIDDevice* device) {
  return std::find(manager.taken.begin(), manager.taken.end(), device) != manager.taken.end();
}

// IOHIDLibUserClient takes a device whose primary usage is the keyboard or the keypad as a
// keyboard, and re-checks such a client with kIOClientPrivilegeSecureConsoleProcess whenever the
// console users change: while another process holds secure event input the client is invalid
// and hears nothing. Other devices, the vendor top case among them, keep delivering.
bool IsKeyboard(const __IOHIDDevice& device) {
  if (device.usages.empty()) return false;
  const HidUsage& primary = device.usages.front();
  return primary.page == 1 && (primary.usage == 6 || primary.usage == 7);
}

// Caller holds the mutex.
void Retake(World& world, HidManagerState& manager) {
  manager.taken.clear();
  if (!manager.open || !manager.matchingSet) return;
  for (__IOHIDDevice* device : world.devices) {
    if (DeviceMatches(*device, manager.matching)) manager.taken.push_back(device);
  }
}

// Values on their way to one manager's callback. They count as pending until they have been
// delivered or dropped with the manager's run loop source.
struct Batch {
  struct Item {
    __IOHIDDevice* device;
    HidUsage usage;
    CFIndex integer;
    IOReturn result;
  };

  explicit Batch(std::shared_ptr<HidManagerState> manager) : manager(std::move(manager)) {}
  ~Batch() {
    World& world = TheWorld();
    std::size_t before = world.pending.fetch_sub(items.size());
    if (before >= kResumePending && before - items.size() < kResumePending) {
      std::lock_guard<std::mutex> lock(world.mutex);
      world.drained.notify_all();
    }
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  std::shared_ptr<HidManagerState> manager;
  std::vector<Item> items;
};

// Runs on the thread of a run loop that has the manager scheduled.
void Deliver(const Batch& batch) {
  World& world = TheWorld();
  for (const Batch::Item& item : batch.items) {
    IOHIDValueCallback callback;
    void* context;
    {
      std::lock_guard<std::mutex> lock(world.mutex);
      // The device may have gone, or the manager closed, since the value was queued.
      if (!batch.manager->alive || !Takes(*batch.manager, item.device)) continue;
      callback = batch.manager->callback;
      context = batch.manager->context;
    }
    if (callback == nullptr) continue;
    __IOHIDElement* element = item.device->ElementFor(item.usage);
    auto* value = Adopt(new __IOHIDValue(element, item.integer));
    ++world.delivered;
    callback(context, item.result, item.device, value);
    // The callback only borrowed the value; a release of its own shows here as a double release.
    Release(value);
  }
}

// Runs on the thread of a run loop that has the manager scheduled, behind the values of the device
// queued before its removal. `device` is kept alive by the removal until every manager has heard.
void DeliverRemoval(HidManagerState& manager, __IOHIDDevice* device) {
  World& world = TheWorld();
  IOHIDDeviceCallback callback;
  void* context;
  IOHIDManagerRef sender;
  {
    std::lock_guard<std::mutex> lock(world.mutex);
    auto taken = std::find(manager.taken.begin(), manager.taken.end(), device);
    // The manager may have gone, or taken its devices anew, since the removal was queued.
    if (!manager.alive || taken == manager.taken.end()) return;
    manager.taken.erase(taken);
    callback = manager.removalCallback;
    context = manager.removalContext;
    sender = manager.manager;
  }
  // As the framework's: the manager is the sender, and the device is still valid in the callback.
  if (callback != nullptr) callback(context, kIOReturnSuccess, sender, device);
}

bool OnMainThread() {
  thread_local const bool onMain = IsMainThread();
  return onMain;
}

}  // namespace

void EnterInProcessControl() {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  if (world.driver == Driver::kUnknown) world.driver = Driver::kInProcess;
}

bool EnterChannelControl() {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  if (world.driver != Driver::kUnknown) return false;
  world.driver = Driver::kChannel;
  return true;
}

bool AddDevice(const std::string& name, std::vector<HidUsage> usages) {
  auto* device = Adopt(new __IOHIDDevice(name, std::move(usages)));
  World& world = TheWorld();
  {
    std::lock_guard<std::mutex> lock(world.mutex);
    if (FindDevice(world, name) == nullptr) {
      world.devices.push_back(device);
      for (auto& manager : world.managers) {
        if (manager->open && manager->matchingSet && DeviceMatches(*device, manager->matching)) {
          manager->taken.push_back(device);
        }
      }
      return true;
    }
  }
  Release(device);
  return false;
}

bool SeizeDevice(const std::string& name) {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  __IOHIDDevice* device = FindDevice(world, name);
  if (device == nullptr) return false;
  device->seized = true;
  return true;
}

bool RemoveDevice(const std::string& name) {
  World& world = TheWorld();
  __IOHIDDevice* device;
  std::vector<std::pair<std::shared_ptr<HidManagerState>, CFRunLoopSourceRef>> told;
  {
    std::lock_guard<std::mutex> lock(world.mutex);
    device = FindDevice(world, name);
    if (device == nullptr) return false;
    world.devices.erase(std::find(world.devices.begin(), world.devices.end(), device));
    for (auto& manager : world.managers) {
      auto taken = std::find(manager->taken.begin(), manager->taken.end(), device);
      if (taken == manager->taken.end()) continue;
      if (manager->alive && manager->open && !manager->schedules.empty()) {
        told.emplace_back(manager, manager->source);
      } else {
        // Nothing runs this manager's deliveries, so none of them can hold the device.
        manager->taken.erase(taken);
      }
    }
  }
  // The world's reference goes with the last manager to hear of the removal, or now if none took
  // the device.
  std::shared_ptr<__IOHIDDevice> removed(device, [](__IOHIDDevice* gone) { Release(gone); });
  for (auto& [manager, source] : told) {
    PerformOnSource(source,
                    [manager = manager, removed] { DeliverRemoval(*manager, removed.get()); });
  }
  return true;
}

void SetOpenResult(IOReturn result) {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  world.openResult = result;
}

void SetCreateFails(bool fails) {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  world.createFails = fails;
}

bool CreateFails() {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  return world.createFails;
}

std::vector<std::size_t> PostValues(const std::vector<PostedValue>& values) {
  World& world = TheWorld();
  std::vector<std::size_t> unknown;
  std::vector<std::shared_ptr<Batch>> batches;
  const bool keyboardsBlocked = SecureInputBlocksKeyboards();
  {
    std::unique_lock<std::mutex> lock(world.mutex);
    if (!OnMainThread()) {
      world.drained.wait(lock, [&] { return world.pending < kMaxPending; });
    }
    for (auto& manager : world.managers) {
      if (manager->alive && manager->open && !manager->schedules.empty()) {
        batches.push_back(std::make_shared<Batch>(manager));
      }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      const PostedValue& value = values[i];
      __IOHIDDevice* from = FindDevice(world, value.device);
      if (from == nullptr) {
        unknown.push_back(i);
        continue;
      }
      // Only the program that seized the device hears it.
      if (from->seized) continue;
      if (keyboardsBlocked && IsKeyboard(*from)) continue;
      for (auto& batch : batches) {
        if (!Takes(*batch->manager, from)) continue;
        batch->items.push_back({from, value.usage, value.integer, value.result});
        ++world.pending;
      }
    }
  }
  // Outside the mutex: a batch that is dropped takes it on its way out.
  for (auto& batch : batches) {
    if (batch->items.empty()) continue;
    CFRunLoopSourceRef source = batch->manager->source;
    PerformOnSource(source, [batch] { Deliver(*batch); });
  }
  return unknown;
}

bool QueueBehindValues(std::function<void()> work) {
  World& world = TheWorld();
  CFRunLoopSourceRef source = nullptr;
  {
    std::lock_guard<std::mutex> lock(world.mutex);
    for (auto& manager : world.managers) {
      if (manager->alive && manager->open && !manager->schedules.empty()) {
        source = manager->source;
        break;
      }
    }
  }
  if (source == nullptr) return false;
  PerformOnSource(source, std::move(work));
  return true;
}

std::vector<__IOHIDElement*> HeldElements() {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  std::vector<__IOHIDElement*> elements;
  for (__IOHIDDevice* device : world.devices) {
    for (const auto& entry : device->elements) elements.push_back(entry.second);
  }
  return elements;
}

std::shared_ptr<HidManagerState> NewManagerState(CFRunLoopSourceRef source) {
  auto state = std::make_shared<HidManagerState>();
  state->source = source;
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  world.managers.push_back(state);
  return state;
}

void DropManager(const std::shared_ptr<HidManagerState>& state) {
  World& world = TheWorld();
  CFArrayRef matching;
  CFRunLoopSourceRef source;
  std::vector<HidSchedule> schedules;
  {
    std::lock_guard<std::mutex> lock(world.mutex);
    state->alive = false;
    state->open = false;
    state->taken.clear();
    matching = std::exchange(state->matching, nullptr);
    source = std::exchange(state->source, nullptr);
    schedules.swap(state->schedules);
    world.managers.erase(std::remove(world.managers.begin(), world.managers.end(), state),
                         world.managers.end());
  }
  for (const HidSchedule& schedule : schedules) {
    CFRunLoopRemoveSource(schedule.loop, source, schedule.mode);
    CFRelease(schedule.mode);
  }
  if (matching != nullptr) CFRelease(matching);
  if (source != nullptr) CFRelease(source);
}

void SetMatching(const std::shared_ptr<HidManagerState>& state, CFArrayRef matching) {
  World& world = TheWorld();
  CFArrayRef old;
  {
    std::lock_guard<std::mutex> lock(world.mutex);
    old = std::exchange(state->matching, matching);
    state->matchingSet = true;
    Retake(world, *state);
  }
  if (old != nullptr) CFRelease(old);
}

void SetCallback(const std::shared_ptr<HidManagerState>& state, IOHIDValueCallback callback,
                 void* context) {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  state->callback = callback;
  state->context = context;
}

void SetRemovalCallback(const std::shared_ptr<HidManagerState>& state, IOHIDDeviceCallback callback,
                        void* context) {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  state->removalCallback = callback;
  state->removalContext = context;
}

void AddSchedule(const std::shared_ptr<HidManagerState>& state, CFRunLoopRef loop,
                 CFStringRef mode) {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  state->schedules.push_back({loop, mode});
}

IOReturn Open(const std::shared_ptr<HidManagerState>& state, bool* opened) {
  World& world = TheWorld();
  std::lock_guard<std::mutex> lock(world.mutex);
  *opened = world.openResult == kIOReturnSuccess;
  if (!*opened) return world.openResult;
  state->open = true;
  Retake(world, *state);
  // The framework opens each device and keeps going past a failure: the devices that opened stay
  // open and deliver, and the first failure is the result. A seized device is still taken (its
  // removal is reported) but never delivers.
  for (const __IOHIDDevice* device : state->taken) {
    if (device->seized) return kIOReturnExclusiveAccess;
  }
  return kIOReturnSuccess;
}

void ResetWorld() {
  World& world = TheWorld();
  std::vector<__IOHIDDevice*> devices;
  {
    std::lock_guard<std::mutex> lock(world.mutex);
    devices.swap(world.devices);
    for (auto& manager : world.managers) manager->taken.clear();
    world.openResult = kIOReturnSuccess;
    world.createFails = false;
  }
  for (__IOHIDDevice* device : devices) Release(device);
}

std::size_t DeliveredCount() { return TheWorld().delivered; }

}  // namespace sim
