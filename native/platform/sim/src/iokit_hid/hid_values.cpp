// HID devices, elements and values of the simulated desktop, and the getters the callback uses.
#include <cstdio>

#include "iokit_hid/hid_objects.h"

namespace sim {

std::string DescribeUsage(HidUsage usage) {
  char text[48];
  std::snprintf(text, sizeof text, "page 0x%x usage 0x%x", usage.page, usage.usage);
  return text;
}

}  // namespace sim

void __IOHIDDevice::DropContents() {
  std::map<std::pair<uint32_t, uint32_t>, __IOHIDElement*> held;
  held.swap(elements);
  for (auto& entry : held) sim::Release(entry.second);
}

__IOHIDElement* __IOHIDDevice::ElementFor(sim::HidUsage usage) {
  __IOHIDElement*& element = elements[{usage.page, usage.usage}];
  // An element that the code under test released too often is gone: the lookup records that,
  // and the device makes a new one.
  if (element != nullptr &&
      sim::LookupTyped(element, sim::kTypeHIDElement, "IOHIDValue delivery") == nullptr) {
    element = nullptr;
  }
  if (element == nullptr) element = sim::Adopt(new __IOHIDElement(name, usage));
  return element;
}

__IOHIDValue::__IOHIDValue(__IOHIDElement* element, CFIndex integer)
    : Object(sim::kTypeHIDValue), element(element), integer(integer) {
  sim::Retain(element);
}

void __IOHIDValue::DropContents() {
  if (element != nullptr) sim::Release(std::exchange(element, nullptr));
}

std::string __IOHIDValue::Describe() const {
  std::string text = "IOHIDValue " + std::to_string(integer);
  if (element != nullptr) text += " of " + element->Describe();
  return text;
}

extern "C" {

CFTypeID IOHIDDeviceGetTypeID(void) { return sim::kTypeHIDDevice; }
CFTypeID IOHIDElementGetTypeID(void) { return sim::kTypeHIDElement; }
CFTypeID IOHIDValueGetTypeID(void) { return sim::kTypeHIDValue; }

IOHIDElementRef IOHIDValueGetElement(IOHIDValueRef value) {
  auto* object = sim::As<__IOHIDValue>(value, sim::kTypeHIDValue, "IOHIDValueGetElement");
  return object != nullptr ? object->element : nullptr;
}

CFIndex IOHIDValueGetIntegerValue(IOHIDValueRef value) {
  auto* object = sim::As<__IOHIDValue>(value, sim::kTypeHIDValue, "IOHIDValueGetIntegerValue");
  return object != nullptr ? object->integer : 0;
}

uint32_t IOHIDElementGetUsagePage(IOHIDElementRef element) {
  auto* object = sim::As<__IOHIDElement>(element, sim::kTypeHIDElement, "IOHIDElementGetUsagePage");
  return object != nullptr ? object->usage.page : 0;
}

uint32_t IOHIDElementGetUsage(IOHIDElementRef element) {
  auto* object = sim::As<__IOHIDElement>(element, sim::kTypeHIDElement, "IOHIDElementGetUsage");
  return object != nullptr ? object->usage.usage : 0;
}

}  // extern "C"
