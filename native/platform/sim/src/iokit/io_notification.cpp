// IOKitLib of the simulated desktop: matching the service root, notification ports and interest
// notifications. Objects are handles, as IOKit's mach port names are; a release of one that is not
// held is a fault of the ownership accounting.
#include "iokit/io_notification.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core_foundation/cf_values.h"
#include "core_foundation/run_loop.h"
#include "instrumentation/call_trace.h"
#include "sim/iokit_hid.h"

struct IONotificationPort {
  CFRunLoopSourceRef source;  // owned
};

namespace sim {
namespace {

// xnu's IOKitKeysPrivate.h; the SDK does not carry it.
constexpr char kConsoleSecurityInterest[] = "IOConsoleSecurityInterest";

struct Handle {
  enum class Kind { kServiceRoot, kNotification } kind;
  long refs = 1;
  IONotificationPort* port = nullptr;  // notifications only
  io_service_t service = 0;
  bool consoleSecurity = false;
  IOServiceInterestCallback callback = nullptr;
  void* refcon = nullptr;
};

struct Registry {
  std::mutex mutex;  // taken before the object registry's lock, never after it
  std::map<io_object_t, Handle> handles;
  std::vector<IONotificationPort*> ports;  // alive
  io_object_t next = 0x1003;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // never destroyed: detached threads may use it
  return *registry;
}

bool PortAlive(Registry& registry, IONotificationPort* port) {
  for (IONotificationPort* alive : registry.ports) {
    if (alive == port) return true;
  }
  return false;
}

}  // namespace

void PostConsoleSecurityChange() {
  Registry& registry = TheRegistry();
  std::vector<std::pair<io_object_t, CFRunLoopSourceRef>> told;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto& [name, handle] : registry.handles) {
      if (handle.kind != Handle::Kind::kNotification || !handle.consoleSecurity) continue;
      CFRetain(handle.port->source);
      told.emplace_back(name, handle.port->source);
    }
  }
  for (auto& [name, source] : told) {
    PerformOnSource(source, [name = name] {
      IOServiceInterestCallback callback;
      void* refcon;
      io_service_t service;
      {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.handles.find(name);
        // Released since: the notification is gone.
        if (found == registry.handles.end()) return;
        callback = found->second.callback;
        refcon = found->second.refcon;
        service = found->second.service;
      }
      callback(refcon, service, kIOMessageConsoleSecurityChange, nullptr);
    });
    CFRelease(source);
  }
}

}  // namespace sim

extern "C" {

IONotificationPortRef IONotificationPortCreate(mach_port_t) {
  if (sim::Tracing()) sim::TraceCall("IONotificationPortCreate");
  auto* port = new IONotificationPort{sim::NewRunLoopSource("IONotificationPort")};
  sim::Registry& registry = sim::TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.ports.push_back(port);
  return port;
}

void IONotificationPortDestroy(IONotificationPortRef notify) {
  if (sim::Tracing()) sim::TraceCall("IONotificationPortDestroy");
  sim::Registry& registry = sim::TheRegistry();
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto alive = std::find(registry.ports.begin(), registry.ports.end(), notify);
    if (alive == registry.ports.end()) {
      sim::RecordFault("IONotificationPortDestroy of a port that is not alive");
      return;
    }
    registry.ports.erase(alive);
    // Its notifications deliver no more: they go with the port's source.
    for (auto it = registry.handles.begin(); it != registry.handles.end();) {
      it = it->second.port == notify ? registry.handles.erase(it) : std::next(it);
    }
  }
  CFRelease(notify->source);
  delete notify;
}

CFRunLoopSourceRef IONotificationPortGetRunLoopSource(IONotificationPortRef notify) {
  sim::Registry& registry = sim::TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (!sim::PortAlive(registry, notify)) {
    sim::RecordFault("IONotificationPortGetRunLoopSource of a port that is not alive");
    return nullptr;
  }
  // Owned by the port, as the framework's is.
  return notify->source;
}

kern_return_t IOObjectRelease(io_object_t object) {
  if (sim::Tracing()) sim::TraceCall("IOObjectRelease");
  sim::Registry& registry = sim::TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.handles.find(object);
  if (found == registry.handles.end()) {
    sim::RecordFault("IOObjectRelease of an object that is not held: " + std::to_string(object));
    return kIOReturnBadArgument;
  }
  if (--found->second.refs == 0) registry.handles.erase(found);
  return kIOReturnSuccess;
}

CFMutableDictionaryRef IOServiceMatching(const char* name) {
  if (name == nullptr) return nullptr;
  CFMutableDictionaryRef matching = CFDictionaryCreateMutable(
      kCFAllocatorDefault, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFStringRef className = sim::NewString(sim::FromUtf8(name));
  CFDictionarySetValue(matching, CFSTR("IOProviderClass"), className);
  CFRelease(className);
  return matching;
}

io_service_t IOServiceGetMatchingService(mach_port_t, CFDictionaryRef matching) {
  if (sim::Tracing()) sim::TraceCall("IOServiceGetMatchingService");
  if (matching == nullptr) return 0;
  const void* className = CFDictionaryGetValue(matching, CFSTR("IOProviderClass"));
  // The service plane's root: IOService::attach(0) makes the platform expert device the root
  // (xnu IOService.cpp), and IOService::updateConsoleUsers messages console-security interest
  // on it.
  bool root = className != nullptr && CFGetTypeID(className) == CFStringGetTypeID() &&
              CFEqual(className, CFSTR("IOPlatformExpertDevice"));
  // One reference to the criteria is always consumed.
  CFRelease(matching);
  if (!root) return 0;
  sim::Registry& registry = sim::TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  io_object_t name = registry.next++;
  registry.handles[name] = {sim::Handle::Kind::kServiceRoot};
  return name;
}

kern_return_t IOServiceAddInterestNotification(IONotificationPortRef notifyPort,
                                               io_service_t service, const io_name_t interestType,
                                               IOServiceInterestCallback callback, void* refCon,
                                               io_object_t* notification) {
  if (sim::Tracing()) {
    sim::TraceCall(std::string("IOServiceAddInterestNotification ") +
                   (interestType != nullptr ? interestType : "null"));
  }
  sim::Registry& registry = sim::TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.handles.find(service);
  if (notification == nullptr || callback == nullptr || interestType == nullptr ||
      !sim::PortAlive(registry, notifyPort) || found == registry.handles.end() ||
      found->second.kind != sim::Handle::Kind::kServiceRoot) {
    return kIOReturnBadArgument;
  }
  sim::Handle handle{sim::Handle::Kind::kNotification};
  handle.port = notifyPort;
  handle.service = service;
  handle.consoleSecurity = std::strcmp(interestType, sim::kConsoleSecurityInterest) == 0;
  handle.callback = callback;
  handle.refcon = refCon;
  *notification = registry.next++;
  registry.handles[*notification] = handle;
  return kIOReturnSuccess;
}

}  // extern "C"
