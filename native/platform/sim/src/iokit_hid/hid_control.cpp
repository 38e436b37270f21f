// The in-process control API of the simulated HID world (sim/hid_control.h).
#include "sim/hid_control.h"

#include "iokit_hid/hid_world.h"

namespace sim {

void ResetHid() {
  EnterInProcessControl();
  ResetWorld();
}

bool AddHidDevice(const std::string& name, std::vector<HidUsage> usages) {
  EnterInProcessControl();
  return AddDevice(name, std::move(usages));
}

bool SeizeHidDevice(const std::string& name) {
  EnterInProcessControl();
  return SeizeDevice(name);
}

bool RemoveHidDevice(const std::string& name) {
  EnterInProcessControl();
  return RemoveDevice(name);
}

void SetHidOpenResult(int32_t result) {
  EnterInProcessControl();
  SetOpenResult(result);
}

void SetHidManagerCreateFails(bool fails) {
  EnterInProcessControl();
  SetCreateFails(fails);
}

bool PostHidValue(const std::string& device, HidUsage usage, long integer, int32_t result) {
  EnterInProcessControl();
  return PostValues({{device, usage, integer, result}}).empty();
}

std::size_t HidValuesDelivered() { return DeliveredCount(); }

}  // namespace sim
