// CFRunLoop of the simulated desktop. Work queued for a source waits in one process-wide FIFO
// until a run loop that has the source scheduled runs in a matching mode; a waiting run loop
// sleeps on a condition variable, so an idle one uses no processor time.
#include "core_foundation/run_loop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "core_foundation/cf_values.h"
#include "core_foundation/object.h"
#include "instrumentation/call_trace.h"
#include "platform/autorelease_pool.h"
#include "sim/run_loop.h"

struct __CFRunLoop : sim::Object {
  explicit __CFRunLoop(bool isMain) : Object(sim::kTypeRunLoop), isMain(isMain) {}
  std::string Describe() const override { return isMain ? "CFRunLoop main" : "CFRunLoop"; }
  bool isMain;
};

struct __CFRunLoopSource : sim::Object {
  explicit __CFRunLoopSource(std::string description)
      : Object(sim::kTypeRunLoopSource), description(std::move(description)) {}
  void DropContents() override;
  std::string Describe() const override { return "CFRunLoopSource " + description; }
  std::string description;
};

namespace sim {
namespace {

struct Schedule {
  __CFRunLoop* loop;
  __CFRunLoopSource* source;
  std::u16string mode;
};

struct Work {
  __CFRunLoopSource* source;
  std::function<void()> run;
};

struct Loops {
  std::mutex mutex;  // taken last: after the registry's lock and the world's, never before them
  std::condition_variable changed;
  std::vector<Schedule> schedules;
  std::deque<Work> queue;
};

Loops& State() {
  static Loops* loops = new Loops();  // never destroyed: detached threads may still use it
  return *loops;
}

constexpr std::u16string_view kDefault = u"kCFRunLoopDefaultMode";
constexpr std::u16string_view kCommon = u"kCFRunLoopCommonModes";

std::u16string ModeName(CFStringRef mode, const char* operation) {
  std::u16string_view text;
  if (!StringText(mode, operation, &text)) return std::u16string();
  return std::u16string(text);
}

// The modes that a source added for the common modes is served in. On the main thread AppKit
// adds the modes in which it tracks a menu or a drag and runs a modal panel to the default one;
// a source added for the default mode alone waits while the main run loop runs in those.
bool IsCommonMode(const __CFRunLoop* loop, std::u16string_view mode) {
  if (mode == kDefault) return true;
  return loop->isMain &&
         (mode == u"NSEventTrackingRunLoopMode" || mode == u"NSModalPanelRunLoopMode");
}

bool ModeMatches(const __CFRunLoop* loop, std::u16string_view scheduled,
                 std::u16string_view running) {
  return scheduled == running || (scheduled == kCommon && IsCommonMode(loop, running));
}

// Caller holds the mutex.
bool Deliverable(const Loops& loops, const Work& work, __CFRunLoop* loop,
                 std::u16string_view mode) {
  return std::any_of(loops.schedules.begin(), loops.schedules.end(), [&](const Schedule& s) {
    return s.loop == loop && s.source == work.source && ModeMatches(loop, s.mode, mode);
  });
}

bool HasSources(const Loops& loops, __CFRunLoop* loop, std::u16string_view mode) {
  return std::any_of(loops.schedules.begin(), loops.schedules.end(), [&](const Schedule& s) {
    return s.loop == loop && ModeMatches(loop, s.mode, mode);
  });
}

struct Wakeup {
  std::mutex mutex;
  MainRunLoopWakeup wakeup = nullptr;
  void* context = nullptr;
};

Wakeup& TheWakeup() {
  static Wakeup* wakeup = new Wakeup();  // never destroyed: work may be queued during exit
  return *wakeup;
}

void WakeMain() {
  Wakeup& wake = TheWakeup();
  std::lock_guard<std::mutex> lock(wake.mutex);
  if (wake.wakeup != nullptr) wake.wakeup(wake.context);
}

__CFRunLoop* MainLoop() {
  static __CFRunLoop* main = [] {
    auto* loop = new __CFRunLoop(true);
    RegisterImmortal(loop);
    return loop;
  }();
  return main;
}

__CFRunLoopSource* MainQueueSource() {
  static __CFRunLoopSource* source = [] {
    auto* queue = new __CFRunLoopSource("main operation queue");
    RegisterImmortal(queue);
    // Made before the run loop lock: making it takes the registry's lock, which is taken first.
    __CFRunLoop* main = MainLoop();
    Loops& loops = State();
    std::lock_guard<std::mutex> lock(loops.mutex);
    loops.schedules.push_back({main, queue, std::u16string(kCommon)});
    return queue;
  }();
  return source;
}

CFRunLoopRunResult Run(__CFRunLoop* loop, std::u16string_view mode, CFTimeInterval seconds,
                       bool returnAfterSourceHandled, std::size_t* handled) {
  using Clock = std::chrono::steady_clock;
  const bool forever = seconds > 1e9;
  const Clock::time_point deadline =
      forever ? Clock::time_point::max()
              : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(std::max(seconds, 0.0)));
  Loops& loops = State();
  std::unique_lock<std::mutex> lock(loops.mutex);
  for (;;) {
    auto ready = std::find_if(loops.queue.begin(), loops.queue.end(), [&](const Work& work) {
      return Deliverable(loops, work, loop, mode);
    });
    if (ready != loops.queue.end()) {
      Work work = std::move(*ready);
      loops.queue.erase(ready);
      lock.unlock();
      work.run();
      work.run = nullptr;  // whatever the work holds goes before the lock is taken again
      ++*handled;
      if (returnAfterSourceHandled) return kCFRunLoopRunHandledSource;
      lock.lock();
      continue;
    }
    if (!HasSources(loops, loop, mode)) return kCFRunLoopRunFinished;
    if (forever) {
      loops.changed.wait(lock);
    } else if (Clock::now() >= deadline ||
               loops.changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      return kCFRunLoopRunTimedOut;
    }
  }
}

void Unschedule(__CFRunLoopSource* source, __CFRunLoop* loop, const std::u16string* mode) {
  std::vector<Schedule> removed;
  {
    Loops& loops = State();
    std::lock_guard<std::mutex> lock(loops.mutex);
    auto keep = std::stable_partition(
        loops.schedules.begin(), loops.schedules.end(), [&](const Schedule& s) {
          return !(s.source == source && (loop == nullptr || s.loop == loop) &&
                   (mode == nullptr || s.mode == *mode));
        });
    removed.assign(keep, loops.schedules.end());
    loops.schedules.erase(keep, loops.schedules.end());
  }
  // The run loop held each schedule's reference; give them back outside the lock.
  for (const Schedule& schedule : removed) Release(schedule.source);
}

}  // namespace

CFRunLoopSourceRef NewRunLoopSource(std::string description) {
  return Adopt(new __CFRunLoopSource(std::move(description)));
}

void PerformOnSource(CFRunLoopSourceRef source, std::function<void()> work) {
  Loops& loops = State();
  {
    // Until the work is queued no other thread can release the source, whose release drops its
    // queued work: otherwise this work could outlive it, queued for a source that is gone.
    auto objects = LockObjects();
    auto* object = As<__CFRunLoopSource>(source, kTypeRunLoopSource, "PerformOnSource");
    if (object == nullptr) return;
    std::lock_guard<std::mutex> lock(loops.mutex);
    loops.queue.push_back({object, std::move(work)});
  }
  loops.changed.notify_all();
  WakeMain();
}

void PerformOnMainQueue(std::function<void()> work) {
  __CFRunLoopSource* source = MainQueueSource();
  Loops& loops = State();
  {
    std::lock_guard<std::mutex> lock(loops.mutex);
    loops.queue.push_back({source, std::move(work)});
  }
  loops.changed.notify_all();
  WakeMain();
}

std::vector<std::string> MainRunLoopModes(CFRunLoopSourceRef source) {
  std::vector<std::string> modes;
  Loops& loops = State();
  std::lock_guard<std::mutex> lock(loops.mutex);
  for (const Schedule& s : loops.schedules) {
    if (s.loop == MainLoop() && s.source == source) modes.push_back(ToUtf8(s.mode));
  }
  return modes;
}

void SetMainRunLoopWakeup(MainRunLoopWakeup wakeup, void* context) {
  Wakeup& wake = TheWakeup();
  std::lock_guard<std::mutex> lock(wake.mutex);
  wake.wakeup = wakeup;
  wake.context = context;
}

std::size_t PumpMainRunLoop(const char* mode) {
  if (!IsMainThread()) return 0;
  MainQueueSource();
  std::size_t handled = 0;
  std::u16string name = mode != nullptr ? FromUtf8(mode) : std::u16string(kDefault);
  // The host's own turn, as AppKit's event loop makes it: inside a pool that it drains after.
  auto pass = [&] { Run(MainLoop(), name, 0, false, &handled); };
  platform::WithAutoreleasePool(pass);
  return handled;
}

}  // namespace sim

void __CFRunLoopSource::DropContents() {
  // Scheduled sources are held by their run loops, so none is scheduled here any more.
  std::deque<sim::Work> dropped;
  {
    sim::Loops& loops = sim::State();
    std::lock_guard<std::mutex> lock(loops.mutex);
    auto keep = std::stable_partition(loops.queue.begin(), loops.queue.end(),
                                      [&](const sim::Work& work) { return work.source != this; });
    std::move(keep, loops.queue.end(), std::back_inserter(dropped));
    loops.queue.erase(keep, loops.queue.end());
  }
}

extern "C" {

CFRunLoopRef CFRunLoopGetMain(void) { return sim::MainLoop(); }

CFRunLoopRef CFRunLoopGetCurrent(void) {
  if (sim::IsMainThread()) return sim::MainLoop();
  thread_local __CFRunLoop* current = [] {
    auto* loop = new __CFRunLoop(false);  // lives as long as the process, as the thread's loop
    sim::RegisterImmortal(loop);
    return loop;
  }();
  return current;
}

void CFRunLoopRun(void) {
  auto* loop = static_cast<__CFRunLoop*>(CFRunLoopGetCurrent());
  if (sim::Tracing()) sim::TraceCall(loop->isMain ? "CFRunLoopRun main" : "CFRunLoopRun");
  std::size_t handled = 0;
  CFRunLoopRunResult result;
  do {
    result = sim::Run(loop, sim::kDefault, 1e10, false, &handled);
  } while (result != kCFRunLoopRunFinished);  // nothing stops a run loop here
}

CFRunLoopRunResult CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds,
                                      Boolean returnAfterSourceHandled) {
  auto* loop = static_cast<__CFRunLoop*>(CFRunLoopGetCurrent());
  if (loop->isMain) sim::MainQueueSource();
  std::size_t handled = 0;
  std::u16string name = sim::ModeName(mode, "CFRunLoopRunInMode");
  return sim::Run(loop, name, seconds, returnAfterSourceHandled != 0, &handled);
}

void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopAddSource");
  auto* object = sim::As<__CFRunLoopSource>(source, sim::kTypeRunLoopSource, "CFRunLoopAddSource");
  std::u16string name = sim::ModeName(mode, "CFRunLoopAddSource");
  if (sim::Tracing()) sim::TraceCall("CFRunLoopAddSource " + sim::ToUtf8(name));
  if (loop == nullptr || object == nullptr || name.empty()) return;
  // A run loop holds the sources it serves. The reference is taken before the run loop lock and
  // given back after it: releasing a source takes the two locks the other way round.
  sim::Retain(object);
  sim::Loops& loops = sim::State();
  bool added = true;
  {
    std::lock_guard<std::mutex> lock(loops.mutex);
    for (const sim::Schedule& s : loops.schedules) {
      if (s.loop == loop && s.source == object && s.mode == name) added = false;
    }
    if (added) loops.schedules.push_back({loop, object, name});
  }
  if (!added) {
    sim::Release(object);
    return;
  }
  loops.changed.notify_all();
  if (loop->isMain) sim::WakeMain();
}

void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopRemoveSource");
  auto* object =
      sim::As<__CFRunLoopSource>(source, sim::kTypeRunLoopSource, "CFRunLoopRemoveSource");
  std::u16string name = sim::ModeName(mode, "CFRunLoopRemoveSource");
  if (sim::Tracing()) sim::TraceCall("CFRunLoopRemoveSource " + sim::ToUtf8(name));
  if (loop == nullptr || object == nullptr) return;
  sim::Unschedule(object, loop, &name);
}

Boolean CFRunLoopContainsSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopContainsSource");
  auto* object =
      sim::As<__CFRunLoopSource>(source, sim::kTypeRunLoopSource, "CFRunLoopContainsSource");
  std::u16string name = sim::ModeName(mode, "CFRunLoopContainsSource");
  if (loop == nullptr || object == nullptr) return false;
  sim::Loops& loops = sim::State();
  std::lock_guard<std::mutex> lock(loops.mutex);
  for (const sim::Schedule& s : loops.schedules) {
    if (s.loop == loop && s.source == object && s.mode == name) return true;
  }
  return false;
}

}  // extern "C"
