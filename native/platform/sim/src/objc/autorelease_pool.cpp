// Autorelease pools of the simulated desktop, as the Objective-C runtime keeps them: a stack per
// thread; popping one releases what was autoreleased since it was pushed. With no pool in place
// objc4's autoreleaseNoPage (NSObject.mm) installs a hidden page that nobody pops on a thread
// that never ends, such as the main thread, so the object just leaks. Apple's CFRunLoop.c runs
// its callouts with no pool of its own (CFRUNLOOP_ARP_BEGIN is empty on Darwin): the pool per
// turn comes from AppKit's event loop, which a plain process does not run.
#include "objc/autorelease_pool.h"

#include <mutex>
#include <utility>
#include <vector>

#include "core_foundation/object.h"
#include "platform/autorelease_pool.h"
#include "sim/objects.h"

namespace sim {
namespace {

constexpr CFTypeID kTypeObjcObject = 140;

struct ObjcObject : Object {
  explicit ObjcObject(std::string description)
      : Object(kTypeObjcObject), description(std::move(description)) {}
  std::string Describe() const override { return description; }
  std::string description;
};

using Pool = std::vector<Object*>;

// This thread's pools, innermost last.
std::vector<Pool>& Pools() {
  thread_local std::vector<Pool> pools;
  return pools;
}

struct Leaks {
  std::mutex mutex;
  std::vector<Object*> objects;
  std::size_t count = 0;  // since the last reset
};

Leaks& TheLeaks() {
  static Leaks* leaks = new Leaks();  // never destroyed: a leak may come during exit
  return *leaks;
}

void Drain(Pool pool) {
  for (Object* object : pool) Release(object);
}

}  // namespace

void AutoreleaseNew(std::string description) {
  Object* object = Adopt(new ObjcObject(std::move(description)));
  std::vector<Pool>& pools = Pools();
  if (!pools.empty()) {
    pools.back().push_back(object);
    return;
  }
  Leaks& leaks = TheLeaks();
  std::lock_guard<std::mutex> lock(leaks.mutex);
  leaks.objects.push_back(object);
  ++leaks.count;
}

void ReleaseLeakedAutoreleased() {
  std::vector<Object*> objects;
  {
    Leaks& leaks = TheLeaks();
    std::lock_guard<std::mutex> lock(leaks.mutex);
    objects.swap(leaks.objects);
    leaks.count = 0;
  }
  Drain(std::move(objects));
}

std::size_t AutoreleasedWithoutPoolCount() {
  Leaks& leaks = TheLeaks();
  std::lock_guard<std::mutex> lock(leaks.mutex);
  return leaks.count;
}

}  // namespace sim

namespace platform {

void WithAutoreleasePool(void (*body)(void* context), void* context) {
  sim::Pools().emplace_back();
  body(context);
  // Taken off the stack before its objects go: a release may autorelease into the outer pool.
  sim::Pool pool = std::move(sim::Pools().back());
  sim::Pools().pop_back();
  sim::Drain(std::move(pool));
}

}  // namespace platform
