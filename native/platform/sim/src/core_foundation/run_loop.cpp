// CFRunLoop of the simulated desktop. Work queued for a source waits in one process-wide FIFO
// until a run loop that has the source scheduled runs in a matching mode; a waiting run loop
// sleeps on a condition variable, so an idle one uses no processor time.
#include "core_foundation/run_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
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

struct __CFRunLoopTimer : sim::Object {
  __CFRunLoopTimer(CFAbsoluteTime fireDate, CFTimeInterval interval, CFRunLoopTimerCallBack callout,
                   const CFRunLoopTimerContext& context)
      : Object(sim::kTypeRunLoopTimer),
        fireDate(fireDate),
        interval(interval),
        callout(callout),
        context(context) {}
  void DropContents() override;
  std::string Describe() const override { return "CFRunLoopTimer"; }
  // Guarded by the run loops' mutex.
  CFAbsoluteTime fireDate;
  const CFTimeInterval interval;  // 0 or less: fires once
  const CFRunLoopTimerCallBack callout;
  CFRunLoopTimerContext context;
  bool valid = true;
  std::atomic<bool> infoHeld{true};  // the context's information is not given back yet
  // Gives the context's information back, once: at invalidation, or with the timer.
  void GiveBackInfo() {
    if (infoHeld.exchange(false) && context.release != nullptr) context.release(context.info);
  }
};

struct __CFRunLoopObserver : sim::Object {
  __CFRunLoopObserver(CFOptionFlags activities, bool repeats, CFIndex order,
                      CFRunLoopObserverCallBack callout, const CFRunLoopObserverContext& context)
      : Object(sim::kTypeRunLoopObserver),
        activities(activities),
        repeats(repeats),
        order(order),
        callout(callout),
        context(context) {}
  void DropContents() override;
  std::string Describe() const override { return "CFRunLoopObserver"; }
  const CFOptionFlags activities;
  const bool repeats;
  const CFIndex order;
  const CFRunLoopObserverCallBack callout;
  CFRunLoopObserverContext context;
  std::atomic<bool> valid{true};
  std::atomic<bool> infoHeld{true};  // the context's information is not given back yet
  void GiveBackInfo() {
    if (infoHeld.exchange(false) && context.release != nullptr) context.release(context.info);
  }
};

namespace sim {
namespace {

struct ObserverSchedule {
  __CFRunLoop* loop;
  __CFRunLoopObserver* observer;  // a reference held by the run loop
  std::u16string mode;
};

struct TimerSchedule {
  __CFRunLoop* loop;
  __CFRunLoopTimer* timer;  // a reference held by the run loop
  std::u16string mode;
};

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
  std::vector<TimerSchedule> timers;
  std::vector<ObserverSchedule> observers;
  CFAbsoluteTime clock = 0;  // virtual: only AdvanceClock moves it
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

// A mode with timers is not empty either, as in CF.
bool HasSources(const Loops& loops, __CFRunLoop* loop, std::u16string_view mode) {
  return std::any_of(loops.schedules.begin(), loops.schedules.end(),
                     [&](const Schedule& s) {
                       return s.loop == loop && ModeMatches(loop, s.mode, mode);
                     }) ||
         std::any_of(loops.timers.begin(), loops.timers.end(), [&](const TimerSchedule& t) {
           return t.loop == loop && ModeMatches(loop, t.mode, mode);
         });
}

// Caller holds the mutex. A valid timer scheduled in the mode whose fire date has come.
__CFRunLoopTimer* DueTimer(const Loops& loops, __CFRunLoop* loop, std::u16string_view mode) {
  for (const TimerSchedule& t : loops.timers) {
    if (t.loop == loop && t.timer->valid && t.timer->fireDate <= loops.clock &&
        ModeMatches(loop, t.mode, mode)) {
      return t.timer;
    }
  }
  return nullptr;
}

// Caller holds the mutex: takes `item` (a timer or an observer) off every run loop, handing back
// the references the run loops held, for release outside the lock.
template <typename Entry, typename Item>
void TakeOffRunLoops(std::vector<Entry>* schedules, Item* Entry::*scheduled, Item* item,
                     std::vector<Object*>* held) {
  item->valid = false;
  auto keep = std::stable_partition(schedules->begin(), schedules->end(),
                                    [&](const Entry& s) { return s.*scheduled != item; });
  for (auto it = keep; it != schedules->end(); ++it) held->push_back((*it).*scheduled);
  schedules->erase(keep, schedules->end());
}

// Takes `item` off every run loop for good; CF gives a timer's or an observer's information back
// when it is invalidated, not later. Called without the mutex.
template <typename Entry, typename Item>
void InvalidateScheduled(std::vector<Entry> Loops::*list, Item* Entry::*scheduled, Item* item) {
  std::vector<Object*> held;
  {
    Loops& loops = State();
    std::lock_guard<std::mutex> lock(loops.mutex);
    TakeOffRunLoops(&(loops.*list), scheduled, item, &held);
  }
  item->GiveBackInfo();
  for (Object* schedule : held) Release(schedule);
}

void Invalidate(__CFRunLoopTimer* timer) {
  InvalidateScheduled(&Loops::timers, &TimerSchedule::timer, timer);
}

void Invalidate(__CFRunLoopObserver* observer) {
  InvalidateScheduled(&Loops::observers, &ObserverSchedule::observer, observer);
}

// Caller holds the mutex: whether `item` (a timer or an observer) is scheduled on the loop in the
// mode, as given.
template <typename Entry, typename Item>
bool IsScheduled(const std::vector<Entry>& schedules, Item* Entry::*scheduled,
                 const __CFRunLoop* loop, const Item* item, const std::u16string& mode) {
  return std::any_of(schedules.begin(), schedules.end(), [&](const Entry& s) {
    return s.loop == loop && s.*scheduled == item && s.mode == mode;
  });
}

// Schedules `item` (a timer or an observer) on the loop in the mode, once; an invalidated one is
// never scheduled again. The run loop holds it, as it holds a source: the reference is taken
// before the run loop lock and given back after it when nothing was added. Called without the
// mutex; true when it was added.
template <typename Entry, typename Item>
bool AddToRunLoop(std::vector<Entry> Loops::*list, Item* Entry::*scheduled, __CFRunLoop* loop,
                  Item* item, const std::u16string& mode) {
  Retain(item);
  Loops& loops = State();
  bool added;
  {
    std::lock_guard<std::mutex> lock(loops.mutex);
    added = item->valid && !IsScheduled(loops.*list, scheduled, loop, item, mode);
    if (added) (loops.*list).push_back({loop, item, mode});
  }
  if (!added) Release(item);
  return added;
}

// Whether `item` is scheduled on the loop in the mode. Called without the mutex.
template <typename Entry, typename Item>
bool Contains(std::vector<Entry> Loops::*list, Item* Entry::*scheduled, __CFRunLoop* loop,
              Item* item, const std::u16string& mode) {
  Loops& loops = State();
  std::lock_guard<std::mutex> lock(loops.mutex);
  return IsScheduled(loops.*list, scheduled, loop, item, mode);
}

// Fires one due timer of the loop in the mode, if there is one; false when none is due. Called
// without the mutex. A repeating timer is set to its next fire date after now (CF fires a late
// timer once, not once per interval missed); one that fires once is invalidated after its
// callout.
bool FireDueTimer(__CFRunLoop* loop, std::u16string_view mode) {
  Loops& loops = State();
  __CFRunLoopTimer* timer;
  bool once;
  {
    // The registry first, so that the timer can be retained for its callout.
    auto objects = LockObjects();
    std::lock_guard<std::mutex> lock(loops.mutex);
    timer = DueTimer(loops, loop, mode);
    if (timer == nullptr) return false;
    Retain(timer);
    once = timer->interval <= 0;
    if (once) {
      timer->fireDate = std::numeric_limits<double>::infinity();
    } else {
      while (timer->fireDate <= loops.clock) timer->fireDate += timer->interval;
    }
  }
  timer->callout(timer, timer->context.info);
  if (once) Invalidate(timer);
  Release(timer);
  return true;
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

// Calls the loop's observers of `activity` in the mode, in their order, as __CFRunLoopDoObservers
// does: each retained for its callout, made without the run loop's lock, and one that does not
// repeat invalidated after it. Called without the mutex; cheap when no observer is there.
void NotifyObservers(__CFRunLoop* loop, std::u16string_view mode, CFRunLoopActivity activity) {
  Loops& loops = State();
  std::vector<__CFRunLoopObserver*> due;
  {
    std::lock_guard<std::mutex> lock(loops.mutex);
    if (loops.observers.empty()) return;
  }
  {
    // The registry first, so that the observers can be retained for their callouts.
    auto objects = LockObjects();
    std::lock_guard<std::mutex> lock(loops.mutex);
    for (const ObserverSchedule& o : loops.observers) {
      if (o.loop != loop || !o.observer->valid || (o.observer->activities & activity) == 0 ||
          !ModeMatches(loop, o.mode, mode) ||
          std::find(due.begin(), due.end(), o.observer) != due.end()) {
        continue;
      }
      Retain(o.observer);
      due.push_back(o.observer);
    }
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const auto* a, const auto* b) { return a->order < b->order; });
  for (__CFRunLoopObserver* observer : due) {
    // One invalidated by an earlier callout of this round is not called.
    if (observer->valid) {
      observer->callout(observer, activity, observer->context.info);
      if (!observer->repeats) Invalidate(observer);
    }
    Release(observer);
  }
}

// How a run ends when nothing is ready and it does not wait. A pass that stands for the host's
// own turn ends where the host's loop would go to sleep, after telling that it would.
enum class AtIdle { kWaitOrReturn, kReturnBeforeWaiting };

// The run of a mode, as CFRunLoopRunSpecific makes it: a mode with nothing to serve returns at
// once, telling no observer; otherwise Entry, the iterations, Exit. Each iteration tells
// BeforeTimers and BeforeSources and then serves one thing: a piece of work, which stands for one
// mach message of a version-1 source (CF handles one message per iteration), or the due timers.
// BeforeWaiting (and AfterWaiting after it) comes only when the run really waits: never when it
// polls with a zero timeout. Unlike CF, a zero-timeout run goes on while work is ready rather than
// ending after one iteration, which the stand-in's passes rely on.
CFRunLoopRunResult RunIterations(__CFRunLoop* loop, std::u16string_view mode,
                                 CFTimeInterval seconds, bool returnAfterSourceHandled,
                                 std::size_t* handled, AtIdle atIdle) {
  using Clock = std::chrono::steady_clock;
  const bool forever = seconds > 1e9;
  const bool poll = seconds <= 0;
  const Clock::time_point deadline =
      forever ? Clock::time_point::max()
              : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(std::max(seconds, 0.0)));
  Loops& loops = State();
  for (;;) {
    NotifyObservers(loop, mode, kCFRunLoopBeforeTimers);
    NotifyObservers(loop, mode, kCFRunLoopBeforeSources);
    std::unique_lock<std::mutex> lock(loops.mutex);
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
      continue;
    }
    if (DueTimer(loops, loop, mode) != nullptr) {
      // A timer is not a source: it never ends a run that returns after a source.
      lock.unlock();
      while (FireDueTimer(loop, mode)) ++*handled;
      continue;
    }
    if (!HasSources(loops, loop, mode)) return kCFRunLoopRunFinished;
    if (poll) {
      if (atIdle == AtIdle::kReturnBeforeWaiting) {
        lock.unlock();
        NotifyObservers(loop, mode, kCFRunLoopBeforeWaiting);
      }
      return kCFRunLoopRunTimedOut;
    }
    if (Clock::now() >= deadline) return kCFRunLoopRunTimedOut;
    lock.unlock();
    NotifyObservers(loop, mode, kCFRunLoopBeforeWaiting);
    lock.lock();
    // Work that came while the observers ran wakes the run as it would wake CF's.
    const bool woken =
        std::any_of(loops.queue.begin(), loops.queue.end(),
                    [&](const Work& w) { return Deliverable(loops, w, loop, mode); }) ||
        DueTimer(loops, loop, mode) != nullptr;
    bool timedOut = false;
    if (!woken) {
      if (forever) {
        loops.changed.wait(lock);
      } else {
        timedOut = loops.changed.wait_until(lock, deadline) == std::cv_status::timeout;
      }
    }
    lock.unlock();
    NotifyObservers(loop, mode, kCFRunLoopAfterWaiting);
    if (timedOut) return kCFRunLoopRunTimedOut;
  }
}

CFRunLoopRunResult Run(__CFRunLoop* loop, std::u16string_view mode, CFTimeInterval seconds,
                       bool returnAfterSourceHandled, std::size_t* handled,
                       AtIdle atIdle = AtIdle::kWaitOrReturn) {
  {
    Loops& loops = State();
    std::lock_guard<std::mutex> lock(loops.mutex);
    if (!HasSources(loops, loop, mode)) return kCFRunLoopRunFinished;
  }
  NotifyObservers(loop, mode, kCFRunLoopEntry);
  CFRunLoopRunResult result =
      RunIterations(loop, mode, seconds, returnAfterSourceHandled, handled, atIdle);
  NotifyObservers(loop, mode, kCFRunLoopExit);
  return result;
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

void AdvanceClock(double seconds) {
  Loops& loops = State();
  bool due;
  {
    std::lock_guard<std::mutex> lock(loops.mutex);
    if (seconds > 0) loops.clock += seconds;
    due = std::any_of(loops.timers.begin(), loops.timers.end(), [&](const TimerSchedule& t) {
      return t.timer->valid && t.timer->fireDate <= loops.clock;
    });
  }
  if (!due) return;
  loops.changed.notify_all();
  WakeMain();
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
  // It runs until the host's loop would wait, and tells the main run loop's observers so.
  auto pass = [&] { Run(MainLoop(), name, 0, false, &handled, AtIdle::kReturnBeforeWaiting); };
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

void __CFRunLoopObserver::DropContents() {
  // Scheduled observers are held by their run loops, so none is scheduled here any more.
  GiveBackInfo();
  valid = false;
}

void __CFRunLoopTimer::DropContents() {
  // Scheduled timers are held by their run loops, so none is scheduled here any more.
  GiveBackInfo();
  valid = false;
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

CFAbsoluteTime CFAbsoluteTimeGetCurrent(void) {
  sim::Loops& loops = sim::State();
  std::lock_guard<std::mutex> lock(loops.mutex);
  return loops.clock;
}

CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef /*allocator*/, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags /*flags*/,
                                       CFIndex /*order*/, CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context) {
  if (sim::Tracing()) sim::TraceCall("CFRunLoopTimerCreate");
  if (callout == nullptr) return nullptr;
  CFRunLoopTimerContext copy{0, nullptr, nullptr, nullptr, nullptr};
  if (context != nullptr) copy = *context;
  // The timer keeps the information it is given, retained with the context's own callback.
  if (copy.retain != nullptr && copy.info != nullptr)
    copy.info = const_cast<void*>(copy.retain(copy.info));
  return sim::Adopt(new __CFRunLoopTimer(fireDate, interval, callout, copy));
}

void CFRunLoopAddTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopAddTimer");
  auto* object = sim::As<__CFRunLoopTimer>(timer, sim::kTypeRunLoopTimer, "CFRunLoopAddTimer");
  std::u16string name = sim::ModeName(mode, "CFRunLoopAddTimer");
  if (sim::Tracing()) sim::TraceCall("CFRunLoopAddTimer " + sim::ToUtf8(name));
  if (loop == nullptr || object == nullptr || name.empty()) return;
  if (!sim::AddToRunLoop(&sim::Loops::timers, &sim::TimerSchedule::timer, loop, object, name))
    return;
  sim::Loops& loops = sim::State();
  loops.changed.notify_all();
  if (loop->isMain) sim::WakeMain();
}

void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer) {
  auto* object =
      sim::As<__CFRunLoopTimer>(timer, sim::kTypeRunLoopTimer, "CFRunLoopTimerInvalidate");
  if (sim::Tracing()) sim::TraceCall("CFRunLoopTimerInvalidate");
  if (object != nullptr) sim::Invalidate(object);
}

Boolean CFRunLoopContainsTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopContainsTimer");
  auto* object = sim::As<__CFRunLoopTimer>(timer, sim::kTypeRunLoopTimer, "CFRunLoopContainsTimer");
  std::u16string name = sim::ModeName(mode, "CFRunLoopContainsTimer");
  if (loop == nullptr || object == nullptr) return false;
  return sim::Contains(&sim::Loops::timers, &sim::TimerSchedule::timer, loop, object, name);
}

CFRunLoopObserverRef CFRunLoopObserverCreate(CFAllocatorRef /*allocator*/, CFOptionFlags activities,
                                             Boolean repeats, CFIndex order,
                                             CFRunLoopObserverCallBack callout,
                                             CFRunLoopObserverContext* context) {
  if (sim::Tracing()) sim::TraceCall("CFRunLoopObserverCreate");
  if (callout == nullptr) return nullptr;
  CFRunLoopObserverContext copy{0, nullptr, nullptr, nullptr, nullptr};
  if (context != nullptr) copy = *context;
  if (copy.retain != nullptr && copy.info != nullptr)
    copy.info = const_cast<void*>(copy.retain(copy.info));
  return sim::Adopt(new __CFRunLoopObserver(activities, repeats != 0, order, callout, copy));
}

void CFRunLoopAddObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer, CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopAddObserver");
  auto* object =
      sim::As<__CFRunLoopObserver>(observer, sim::kTypeRunLoopObserver, "CFRunLoopAddObserver");
  std::u16string name = sim::ModeName(mode, "CFRunLoopAddObserver");
  if (sim::Tracing()) sim::TraceCall("CFRunLoopAddObserver " + sim::ToUtf8(name));
  if (loop == nullptr || object == nullptr || name.empty()) return;
  sim::AddToRunLoop(&sim::Loops::observers, &sim::ObserverSchedule::observer, loop, object, name);
}

void CFRunLoopRemoveObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer, CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopRemoveObserver");
  auto* object =
      sim::As<__CFRunLoopObserver>(observer, sim::kTypeRunLoopObserver, "CFRunLoopRemoveObserver");
  std::u16string name = sim::ModeName(mode, "CFRunLoopRemoveObserver");
  if (sim::Tracing()) sim::TraceCall("CFRunLoopRemoveObserver " + sim::ToUtf8(name));
  if (loop == nullptr || object == nullptr) return;
  std::vector<sim::ObserverSchedule> removed;
  {
    sim::Loops& loops = sim::State();
    std::lock_guard<std::mutex> lock(loops.mutex);
    auto keep = std::stable_partition(
        loops.observers.begin(), loops.observers.end(), [&](const sim::ObserverSchedule& o) {
          return !(o.loop == loop && o.observer == object && o.mode == name);
        });
    removed.assign(keep, loops.observers.end());
    loops.observers.erase(keep, loops.observers.end());
  }
  for (const sim::ObserverSchedule& schedule : removed) sim::Release(schedule.observer);
}

Boolean CFRunLoopContainsObserver(CFRunLoopRef rl, CFRunLoopObserverRef observer,
                                  CFStringRef mode) {
  auto* loop = sim::As<__CFRunLoop>(rl, sim::kTypeRunLoop, "CFRunLoopContainsObserver");
  auto* object = sim::As<__CFRunLoopObserver>(observer, sim::kTypeRunLoopObserver,
                                              "CFRunLoopContainsObserver");
  std::u16string name = sim::ModeName(mode, "CFRunLoopContainsObserver");
  if (loop == nullptr || object == nullptr) return false;
  return sim::Contains(&sim::Loops::observers, &sim::ObserverSchedule::observer, loop, object,
                       name);
}

void CFRunLoopObserverInvalidate(CFRunLoopObserverRef observer) {
  auto* object = sim::As<__CFRunLoopObserver>(observer, sim::kTypeRunLoopObserver,
                                              "CFRunLoopObserverInvalidate");
  if (sim::Tracing()) sim::TraceCall("CFRunLoopObserverInvalidate");
  if (object != nullptr) sim::Invalidate(object);
}

}  // extern "C"
