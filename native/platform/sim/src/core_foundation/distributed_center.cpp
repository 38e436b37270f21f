// The simulated distributed notification center. Registrations belong to the code under test and
// outlive a reset of the desktop, as an observer's registration with the system would; what is
// queued for delivery does not.
#include "core_foundation/distributed_center.h"

#include <mutex>
#include <vector>

#include "core_foundation/cf_values.h"
#include "core_foundation/run_loop.h"
#include "instrumentation/call_trace.h"
#include "sim/notification_center.h"
#include "world/world.h"

struct __CFNotificationCenter {};

namespace sim {
namespace {

struct Registration {
  unsigned long serial;
  const void* observer;
  CFNotificationCallback callback;
  bool anyName;
  std::u16string name;
};

struct Center {
  std::mutex mutex;
  std::vector<Registration> registrations;
  unsigned long serial = 0;
};

Center& TheCenter() {
  static Center* center = new Center();  // never destroyed: callbacks may run at exit
  return *center;
}

CFNotificationCenterRef DistributedCenter() {
  static __CFNotificationCenter center;
  return &center;
}

bool StillRegistered(unsigned long serial) {
  Center& center = TheCenter();
  std::lock_guard<std::mutex> lock(center.mutex);
  for (const Registration& registration : center.registrations) {
    if (registration.serial == serial) return true;
  }
  return false;
}

}  // namespace

void PostDistributedNotification(std::u16string name) {
  std::vector<Registration> listeners;
  {
    Center& center = TheCenter();
    std::lock_guard<std::mutex> lock(center.mutex);
    for (const Registration& registration : center.registrations) {
      if (registration.anyName || registration.name == name) listeners.push_back(registration);
    }
  }
  unsigned long generation;
  {
    auto lock = LockWorld();
    generation = TheWorld().generation;
  }
  for (const Registration& listener : listeners) {
    PerformOnMainQueue([listener, name, generation] {
      {
        auto lock = LockWorld();
        if (TheWorld().generation != generation) return;
      }
      if (!StillRegistered(listener.serial)) return;
      CFStringRef string = NewString(name);
      listener.callback(DistributedCenter(), const_cast<void*>(listener.observer), string, nullptr,
                        nullptr);
      CFRelease(string);
    });
  }
}

}  // namespace sim

extern "C" {

CFNotificationCenterRef CFNotificationCenterGetDistributedCenter(void) {
  if (sim::Tracing()) sim::TraceCall("CFNotificationCenterGetDistributedCenter");
  return sim::DistributedCenter();
}

void CFNotificationCenterAddObserver(CFNotificationCenterRef center, const void* observer,
                                     CFNotificationCallback callBack, CFStringRef name,
                                     const void* object,
                                     CFNotificationSuspensionBehavior suspensionBehavior) {
  (void)object;
  (void)suspensionBehavior;
  std::u16string_view text;
  const bool named =
      name != nullptr && sim::StringText(name, "CFNotificationCenterAddObserver", &text);
  if (sim::Tracing()) {
    sim::TraceCall("CFNotificationCenterAddObserver " + (named ? sim::ToUtf8(text) : "(any)"));
  }
  if (center != sim::DistributedCenter() || callBack == nullptr) return;
  if (name != nullptr && !named) return;
  sim::Center& state = sim::TheCenter();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.registrations.push_back(
      {++state.serial, observer, callBack, name == nullptr, std::u16string(text)});
}

void CFNotificationCenterRemoveObserver(CFNotificationCenterRef center, const void* observer,
                                        CFNotificationName name, const void* object) {
  (void)object;
  if (sim::Tracing()) sim::TraceCall("CFNotificationCenterRemoveObserver");
  if (center != sim::DistributedCenter()) return;
  std::u16string_view text;
  if (name != nullptr && !sim::StringText(name, "CFNotificationCenterRemoveObserver", &text)) {
    return;
  }
  sim::Center& state = sim::TheCenter();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto& list = state.registrations;
  for (auto it = list.begin(); it != list.end();) {
    if (it->observer == observer && (name == nullptr || it->name == text)) {
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

}  // extern "C"
