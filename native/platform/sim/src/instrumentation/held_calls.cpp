// The one held call: armed by the test's thread, waited at by the calling thread.
#include "sim/held_calls.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>

namespace sim {
namespace {

constexpr std::string_view kHoldable[] = {
    "napi_create_threadsafe_function",
    "napi_set_named_property",
    "napi_typeof",
    "napi_get_value_string_utf16",
};

struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  std::string operation;  // armed when not empty
  bool waiting = false;
  unsigned long long releases = 0;  // a waiting call goes on when this moves
};

Hold& State() {
  static Hold* hold = new Hold();  // never destroyed: a held call may still wait during exit
  return *hold;
}

}  // namespace

bool HoldNextCall(const std::string& operation) {
  if (std::find(std::begin(kHoldable), std::end(kHoldable), operation) == std::end(kHoldable)) {
    return false;
  }
  Hold& hold = State();
  std::lock_guard<std::mutex> lock(hold.mutex);
  hold.operation = operation;
  return true;
}

bool CallHeld() {
  Hold& hold = State();
  std::lock_guard<std::mutex> lock(hold.mutex);
  return hold.waiting;
}

void ReleaseHeldCall() {
  Hold& hold = State();
  {
    std::lock_guard<std::mutex> lock(hold.mutex);
    hold.operation.clear();
    ++hold.releases;
  }
  hold.changed.notify_all();
}

void WaitIfHeld(std::string_view operation) {
  Hold& hold = State();
  std::unique_lock<std::mutex> lock(hold.mutex);
  if (hold.operation.empty() || hold.waiting || hold.operation != operation) return;
  hold.operation.clear();
  hold.waiting = true;
  const unsigned long long releases = hold.releases;
  hold.changed.wait(lock, [&] { return hold.releases != releases; });
  hold.waiting = false;
}

}  // namespace sim
