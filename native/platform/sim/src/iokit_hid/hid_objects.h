// The objects of the simulated HID world: the manager, its devices, their elements and the
// values they report. Devices belong to the world; elements belong to their device; a value holds
// its element, as the framework's do.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_foundation/object.h"
#include "sim/hid_control.h"
#include "sim/iokit_hid.h"

namespace sim {
struct HidManagerState;
std::string DescribeUsage(HidUsage usage);
}  // namespace sim

struct __IOHIDElement : sim::Object {
  __IOHIDElement(std::string device, sim::HidUsage usage)
      : Object(sim::kTypeHIDElement), device(std::move(device)), usage(usage) {}
  std::string Describe() const override {
    return "IOHIDElement " + device + " " + sim::DescribeUsage(usage);
  }
  std::string device;
  sim::HidUsage usage;
};

struct __IOHIDDevice : sim::Object {
  __IOHIDDevice(std::string name, std::vector<sim::HidUsage> usages)
      : Object(sim::kTypeHIDDevice), name(std::move(name)), usages(std::move(usages)) {}
  void DropContents() override;
  std::string Describe() const override { return "IOHIDDevice " + name; }
  // The element that reports `usage`, made on first use and held by the device. Runs on the
  // thread that delivers the device's values.
  __IOHIDElement* ElementFor(sim::HidUsage usage);

  std::string name;
  std::vector<sim::HidUsage> usages;  // the top-level usages that matching looks at
  bool seized = false;                // held by another program; guarded by the world's mutex
  std::map<std::pair<uint32_t, uint32_t>, __IOHIDElement*> elements;
};

struct __IOHIDValue : sim::Object {
  __IOHIDValue(__IOHIDElement* element, CFIndex integer);  // retains the element
  void DropContents() override;
  std::string Describe() const override;
  __IOHIDElement* element;
  CFIndex integer;
};

struct __IOHIDManager : sim::Object {
  explicit __IOHIDManager(std::shared_ptr<sim::HidManagerState> state)
      : Object(sim::kTypeHIDManager), state(std::move(state)) {}
  void DropContents() override;
  std::string Describe() const override { return "IOHIDManager"; }
  std::shared_ptr<sim::HidManagerState> state;
};
