// Driving the simulated HID world from a test in the same process. A process that uses any of
// these never reads the descriptor channel (hid channel, on descriptor 3) that drives a child
// process such as pelloran.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct HidUsage {
  uint32_t page;
  uint32_t usage;
};

// Forgets every device and setting: no devices, opening succeeds, creating succeeds. Managers
// that are still alive keep working but take nothing.
void ResetHid();

// A device with one or more top-level usages (a keyboard that is also a consumer control has
// two). Managers that are open take it at once if it matches. False if the name is taken.
bool AddHidDevice(const std::string& name, std::vector<HidUsage> usages);

// Another program (a key remapper, say) holds the device open exclusively from now on. No manager
// hears its values any more, and opening it fails with kIOReturnExclusiveAccess. Since
// IOHIDManagerOpen opens each device it took and gives the failure of any one of them, it then
// gives that result while the manager's other devices open and deliver. False when no device has
// the name.
bool SeizeHidDevice(const std::string& name);

// The device is unplugged. Every open manager that took it calls its removal callback with it, on
// the thread of a run loop that has the manager scheduled, after the values posted before the
// removal; values posted later find no such device. False when no device has the name.
bool RemoveHidDevice(const std::string& name);

// The result every later IOHIDManagerOpen gives (0 by default). Any other result stands for an
// open that every device refuses, as without Input Monitoring: the manager then delivers nothing.
void SetHidOpenResult(int32_t result);
// Whether every later IOHIDManagerCreate returns null.
void SetHidManagerCreateFails(bool fails);

// An input value from a device's element. Queued for every open manager that took the device, in
// the order posted; the callback gets it on the thread of a run loop that has the manager
// scheduled, while that run loop runs. False when no device has the name.
// Off the main thread this waits while many values are still undelivered, as a device's queue
// would fill; on the main thread it never waits.
// While another process holds secure event input (sim/secure_input.h), a keyboard's values (a
// device whose first usage is the keyboard or keypad of the generic desktop page) reach nobody.
bool PostHidValue(const std::string& device, HidUsage usage, long integer, int32_t result = 0);

// How many values have reached a registered callback since the process started.
std::size_t HidValuesDelivered();

}  // namespace sim
