// The simulated HID world: its devices, what opening and creating a manager give, the managers
// alive and the values on their way to a callback. One mutex guards it all; the rule that keeps it
// free of lock-order trouble is that nothing calls into the object registry while holding it.
//
// Devices and managers are released only on the thread that runs their deliveries (in practice
// the main thread), so a delivery may use the pointers it found under the lock. A removed device
// is the exception that proves it: it goes on the thread that removed it only when no manager
// that delivers took it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "iokit_hid/hid_objects.h"

namespace sim {

struct HidSchedule {
  CFRunLoopRef loop;
  CFStringRef mode;  // retained
};

struct HidManagerState {
  IOHIDManagerRef manager = nullptr;  // not retained: the manager owns this state
  bool alive = true;
  bool open = false;
  bool matchingSet = false;
  CFArrayRef matching = nullptr;  // retained; null after a set means every device
  IOHIDValueCallback callback = nullptr;
  void* context = nullptr;
  IOHIDDeviceCallback removalCallback = nullptr;
  void* removalContext = nullptr;
  CFRunLoopSourceRef source = nullptr;  // owned
  std::vector<HidSchedule> schedules;
  std::vector<__IOHIDDevice*> taken;  // the world owns them
};

// Who drives the world: the first to ask wins. The in-process control API and the descriptor
// channel never mix in one process.
void EnterInProcessControl();
bool EnterChannelControl();

// Used by the channel as well as by the control API (see sim/hid_control.h).
bool AddDevice(const std::string& name, std::vector<HidUsage> usages);
bool SeizeDevice(const std::string& name);
bool RemoveDevice(const std::string& name);
void SetOpenResult(IOReturn result);
void SetCreateFails(bool fails);
bool CreateFails();
struct PostedValue {
  std::string device;
  HidUsage usage;
  CFIndex integer;
  IOReturn result;
};
// Queues values, in order, for every open manager that took their device; one piece of run loop
// work per manager carries them all, as one wake-up of the framework's queue would. Gives the
// positions of the values whose device is unknown.
std::vector<std::size_t> PostValues(const std::vector<PostedValue>& values);

// Forgets every device and setting; managers alive stay, taking nothing.
void ResetWorld();
// Values that have reached a callback since the process started.
std::size_t DeliveredCount();

// Queues work behind every value queued so far, on the source of the first open and scheduled
// manager. False when there is none.
bool QueueBehindValues(std::function<void()> work);

// The elements the devices hold, alive or not, for an audit of what the code under test released.
std::vector<__IOHIDElement*> HeldElements();

// The manager operations, for hid_manager.cpp.
std::shared_ptr<HidManagerState> NewManagerState(CFRunLoopSourceRef source);
void DropManager(const std::shared_ptr<HidManagerState>& state);
// Takes over one reference to `matching` (which may be null).
void SetMatching(const std::shared_ptr<HidManagerState>& state, CFArrayRef matching);
void SetCallback(const std::shared_ptr<HidManagerState>& state, IOHIDValueCallback callback,
                 void* context);
void SetRemovalCallback(const std::shared_ptr<HidManagerState>& state, IOHIDDeviceCallback callback,
                        void* context);
// Takes over one reference to `mode`.
void AddSchedule(const std::shared_ptr<HidManagerState>& state, CFRunLoopRef loop,
                 CFStringRef mode);
// Opens every device the manager takes and gives the first failure, or success; the manager is
// open (`*opened`) unless the open result set for the world refuses it as a whole.
IOReturn Open(const std::shared_ptr<HidManagerState>& state, bool* opened);

}  // namespace sim
