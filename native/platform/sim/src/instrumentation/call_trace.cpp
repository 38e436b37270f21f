// The call trace and the recording switch.
#include "instrumentation/call_trace.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "sim/calls.h"

namespace sim {
namespace {

struct Trace {
  std::mutex mutex;
  std::vector<std::string> lines;
};

Trace& State() {
  static Trace* trace = new Trace();  // never destroyed: calls may come during exit
  return *trace;
}

std::atomic<bool> gRecording{true};

}  // namespace

bool Tracing() { return gRecording.load(std::memory_order_relaxed); }

void TraceCall(std::string line) {
  Trace& trace = State();
  std::lock_guard<std::mutex> lock(trace.mutex);
  trace.lines.push_back(std::move(line));
}

void TraceOutsideCall(std::string line) {
  if (Tracing()) TraceCall(std::move(line));
}

std::vector<std::string> Calls() {
  Trace& trace = State();
  std::lock_guard<std::mutex> lock(trace.mutex);
  return trace.lines;
}

void ClearCalls() {
  Trace& trace = State();
  std::lock_guard<std::mutex> lock(trace.mutex);
  trace.lines.clear();
}

void SetRecording(bool record) { gRecording.store(record, std::memory_order_relaxed); }
bool Recording() { return gRecording.load(std::memory_order_relaxed); }

}  // namespace sim
