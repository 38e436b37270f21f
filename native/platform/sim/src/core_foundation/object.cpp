// The registry of live objects and the fault log. Released objects stay as tombstones for a
// while, so that a late use is reported instead of landing on a recycled address.
#include "core_foundation/object.h"

#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "instrumentation/call_trace.h"
#include "sim/objects.h"

namespace sim {

class Registry {
 public:
  static Registry& Get() {
    static Registry* registry = Start();  // never destroyed: objects may die at exit
    return *registry;
  }

  static Registry* Start() {
    auto* registry = new Registry();
    // Room for the quarantine and as many live objects, so that the table never grows in a run.
    registry->objects_.reserve(2 * kQuarantine);
    for (Object* object : StaticObjects()) registry->Register(object, true);
    return registry;
  }

  void Register(Object* object, bool immortal) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    object->immortal_ = immortal;
    object->released_ = false;
    object->refs_ = 1;
    // A tombstone leaves the table before its memory goes, so a new object's address is never
    // one still listed.
    objects_[object] = object;
    if (!immortal) ++counted_;
  }

  // The live object behind a reference, or null, without recording anything.
  Object* Find(CFTypeRef ref) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = objects_.find(ref);
    return it != objects_.end() && !it->second->released_ ? it->second : nullptr;
  }

  Object* Lookup(CFTypeRef ref, const char* operation) {
    if (ref == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = objects_.find(ref);
    if (it == objects_.end()) {
      Fault(std::string(operation) + ": unknown reference");
      return nullptr;
    }
    if (it->second->released_) {
      Fault(std::string(operation) + ": use after release of " + it->second->Describe());
      return nullptr;
    }
    return it->second;
  }

  void Retain(Object* object) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!object->immortal_) ++object->refs_;
  }

  void Release(CFTypeRef ref, const char* operation) {
    if (ref == nullptr) {
      Fault(std::string(operation) + ": null reference");
      return;
    }
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    auto it = objects_.find(ref);
    if (it == objects_.end() || it->second->released_) {
      Fault(std::string(operation) + (it != objects_.end()
                                          ? ": double release of " + it->second->Describe()
                                          : ": release of an unknown reference"));
      return;
    }
    Object* object = it->second;
    if (object->immortal_) return;
    if (--object->refs_ > 0) return;
    object->released_ = true;
    --counted_;
    // Contents may hold references of their own; releasing them re-enters the registry.
    object->DropContents();
    quarantine_.push_back(object);
    while (quarantine_.size() > kQuarantine) {
      Object* oldest = quarantine_.front();
      quarantine_.pop_front();
      objects_.erase(oldest);
      delete oldest;
    }
  }

  std::unique_lock<std::recursive_mutex> Lock() {
    return std::unique_lock<std::recursive_mutex>(mutex_);
  }

  void Fault(const std::string& fault) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    faults_.push_back(fault);
  }

  std::size_t Count() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return counted_;
  }

  std::vector<std::string> Describe() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> lines;
    for (const auto& entry : objects_) {
      const Object* object = entry.second;
      if (!object->immortal_ && !object->released_) lines.push_back(object->Describe());
    }
    return lines;
  }

  std::vector<std::string> Faults() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return faults_;
  }

  void ClearFaults() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    faults_.clear();
  }

 private:
  static constexpr std::size_t kQuarantine = 1 << 16;

  std::recursive_mutex mutex_;
  // Live objects, and released ones kept as tombstones (released_) until the quarantine lets
  // them go.
  std::unordered_map<const void*, Object*> objects_;
  std::deque<Object*> quarantine_;
  std::vector<std::string> faults_;
  std::size_t counted_ = 0;
};

void Register(Object* object) { Registry::Get().Register(object, false); }
void RegisterImmortal(Object* object) { Registry::Get().Register(object, true); }

Object* Lookup(CFTypeRef ref, const char* operation) {
  return Registry::Get().Lookup(ref, operation);
}

Object* LookupTyped(CFTypeRef ref, CFTypeID type, const char* operation) {
  Object* object = Registry::Get().Lookup(ref, operation);
  if (object != nullptr && object->type() != type) {
    Registry::Get().Fault(std::string(operation) + ": wrong type, got " + object->Describe());
    return nullptr;
  }
  return object;
}

void Retain(Object* object) { Registry::Get().Retain(object); }
void Release(Object* object) { Registry::Get().Release(object, "CFRelease"); }
void RecordFault(const std::string& fault) { Registry::Get().Fault(fault); }
std::unique_lock<std::recursive_mutex> LockObjects() { return Registry::Get().Lock(); }

std::size_t LiveObjectCount() { return Registry::Get().Count(); }
std::vector<std::string> LiveObjectDescriptions() { return Registry::Get().Describe(); }
std::vector<std::string> Faults() { return Registry::Get().Faults(); }
void ClearFaults() { Registry::Get().ClearFaults(); }

}  // namespace sim

extern "C" {

const CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef cf) {
  if (sim::Object* object = sim::Lookup(cf, "CFRetain")) sim::Retain(object);
  return cf;
}

void CFRelease(CFTypeRef cf) {
  if (sim::Tracing()) {
    sim::Object* object = sim::Registry::Get().Find(cf);
    sim::TraceCall("CFRelease " + (object != nullptr ? object->Describe() : std::string("?")));
  }
  sim::Registry::Get().Release(cf, "CFRelease");
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
  sim::Object* object = sim::Lookup(cf, "CFGetTypeID");
  return object != nullptr ? object->type() : 0;
}

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
  sim::Object* a = sim::Lookup(cf1, "CFEqual");
  sim::Object* b = sim::Lookup(cf2, "CFEqual");
  if (a == nullptr || b == nullptr) return false;
  return a->type() == b->type() && a->Equals(*b);
}

}  // extern "C"
