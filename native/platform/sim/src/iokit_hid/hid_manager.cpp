// IOHIDManager of the simulated desktop. The manager's values and device removals reach its
// callbacks through a run loop source of its own, which scheduling adds to a run loop; opening
// takes the devices that match and starts the descriptor channel's stream of values, if the
// process has one.
#include <string>

#include "core_foundation/run_loop.h"
#include "instrumentation/call_trace.h"
#include "iokit_hid/hid_channel.h"
#include "iokit_hid/hid_world.h"

void __IOHIDManager::DropContents() {
  if (state != nullptr) sim::DropManager(state);
}

namespace {

__IOHIDManager* Manager(IOHIDManagerRef ref, const char* operation) {
  return sim::As<__IOHIDManager>(ref, sim::kTypeHIDManager, operation);
}

}  // namespace

extern "C" {

CFTypeID IOHIDManagerGetTypeID(void) { return sim::kTypeHIDManager; }

IOHIDManagerRef IOHIDManagerCreate(CFAllocatorRef, IOOptionBits options) {
  // The channel's settings decide what this and IOHIDManagerOpen give.
  sim::ReadHidChannelHeader();
  if (sim::Tracing()) sim::TraceCall("IOHIDManagerCreate " + std::to_string(options));
  if (sim::CreateFails()) return nullptr;
  CFRunLoopSourceRef source = sim::NewRunLoopSource("IOHIDManager values");
  auto* manager = sim::Adopt(new __IOHIDManager(sim::NewManagerState(source)));
  manager->state->manager = manager;
  return manager;
}

void IOHIDManagerSetDeviceMatchingMultiple(IOHIDManagerRef manager, CFArrayRef multiple) {
  __IOHIDManager* object = Manager(manager, "IOHIDManagerSetDeviceMatchingMultiple");
  if (sim::Tracing()) sim::TraceCall("IOHIDManagerSetDeviceMatchingMultiple");
  if (object == nullptr) return;
  if (multiple != nullptr) {
    // The manager keeps the criteria, as the framework's does.
    if (sim::LookupTyped(multiple, sim::kTypeArray, "IOHIDManagerSetDeviceMatchingMultiple") ==
        nullptr) {
      return;
    }
    CFRetain(multiple);
  }
  sim::SetMatching(object->state, multiple);
}

void IOHIDManagerRegisterInputValueCallback(IOHIDManagerRef manager, IOHIDValueCallback callback,
                                            void* context) {
  __IOHIDManager* object = Manager(manager, "IOHIDManagerRegisterInputValueCallback");
  if (sim::Tracing()) {
    sim::TraceCall(std::string("IOHIDManagerRegisterInputValueCallback ") +
                   (context == nullptr ? "null" : "context"));
  }
  if (object != nullptr) sim::SetCallback(object->state, callback, context);
}

void IOHIDManagerRegisterDeviceRemovalCallback(IOHIDManagerRef manager,
                                               IOHIDDeviceCallback callback, void* context) {
  __IOHIDManager* object = Manager(manager, "IOHIDManagerRegisterDeviceRemovalCallback");
  if (sim::Tracing()) {
    sim::TraceCall(std::string("IOHIDManagerRegisterDeviceRemovalCallback ") +
                   (context == nullptr ? "null" : "context"));
  }
  if (object != nullptr) sim::SetRemovalCallback(object->state, callback, context);
}

void IOHIDManagerScheduleWithRunLoop(IOHIDManagerRef manager, CFRunLoopRef runLoop,
                                     CFStringRef runLoopMode) {
  __IOHIDManager* object = Manager(manager, "IOHIDManagerScheduleWithRunLoop");
  if (sim::Tracing()) {
    sim::TraceCall(std::string("IOHIDManagerScheduleWithRunLoop ") +
                   (runLoop == CFRunLoopGetCurrent() ? "current" : "other"));
  }
  if (object == nullptr || runLoop == nullptr || runLoopMode == nullptr) return;
  CFRunLoopAddSource(runLoop, object->state->source, runLoopMode);
  if (!CFRunLoopContainsSource(runLoop, object->state->source, runLoopMode)) return;
  CFRetain(runLoopMode);
  sim::AddSchedule(object->state, runLoop, runLoopMode);
}

IOReturn IOHIDManagerOpen(IOHIDManagerRef manager, IOOptionBits options) {
  __IOHIDManager* object = Manager(manager, "IOHIDManagerOpen");
  if (sim::Tracing()) sim::TraceCall("IOHIDManagerOpen " + std::to_string(options));
  if (object == nullptr) return kIOReturnError;
  bool opened;
  IOReturn result = sim::Open(object->state, &opened);
  // An open that some devices refused still delivers the others' values.
  if (opened) sim::StartHidChannelStream();
  return result;
}

}  // extern "C"
