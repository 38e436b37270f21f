// The workspace services of the simulated desktop: the frontmost application as AppKit reports
// it (refreshed when the main run loop turns), whether the host runs the shared application,
// activation notifications on the main operation queue, and activation of running applications.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core_foundation/cf_values.h"
#include "core_foundation/run_loop.h"
#include "instrumentation/call_trace.h"
#include "instrumentation/failure_injection.h"
#include "objc/autorelease_pool.h"
#include "platform/workspace.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "workspace/activation_policy.h"
#include "workspace/workspace_notifications.h"
#include "world/secure_input.h"
#include "world/world.h"

namespace platform {
namespace workspace {

// The notification center's token: a counted object, so a registration that is never removed
// shows up as a live object.
struct ActivationObserver : sim::Object {
  explicit ActivationObserver(ActivationHandler handler)
      : Object(sim::kTypeActivationObserver), handler(handler) {}
  std::string Describe() const override { return "NSWorkspace activation observer token"; }
  ActivationHandler handler;
  unsigned long serial = 0;  // set once, under the world lock
};

}  // namespace workspace
}  // namespace platform

namespace sim {
namespace {

using platform::workspace::ActivatedApplication;
using platform::workspace::ActivationObserver;

// NSApplicationActivateIgnoringOtherApps, the only option the activation sends before macOS 14.
constexpr unsigned long kActivateIgnoringOtherApps = 2;

// Asks for `pid` to come to the front as workspace_mac.mm does: before macOS 14 with
// activateWithOptions:, "ignoring other apps"; from 14, where that has no effect, a host with a
// shared application first yields to it, then asks with activateFromApplication:options: and no
// options. Returns the options asked with. Caller holds the world lock.
unsigned long RequestActivation(World& world, pid_t pid) {
  if (!CooperativeActivation(world)) {
    if (Tracing()) {
      TraceCall("activateWithOptions " + std::to_string(pid) + " " +
                std::to_string(kActivateIgnoringOtherApps));
    }
    return kActivateIgnoringOtherApps;
  }
  // NSApp exists only in a host that runs a shared application.
  if (world.applicationRunning) {
    if (Tracing()) TraceCall("yieldActivationToApplication " + std::to_string(pid));
    YieldActivation(world, getpid(), pid);
  }
  if (Tracing()) TraceCall("activateFromApplication " + std::to_string(pid) + " 0");
  return 0;
}

// A UTF8String: empty when nil or without a UTF-8 form.
std::string NameBytes(const std::optional<std::u16string>& name) {
  std::string bytes;
  if (!name || !ToUtf8Exact(*name, &bytes)) return std::string();
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

void QueueWorkspaceRefresh() {
  unsigned long generation;
  {
    auto lock = LockWorld();
    generation = TheWorld().generation;
  }
  // Runs on the main thread, at the main run loop's next turn in a common mode: AppKit's
  // properties persist until then. It reads the desktop as it is by that turn.
  PerformOnMainQueue([generation] {
    pid_t frontmost;
    {
      auto lock = LockWorld();
      World& world = TheWorld();
      if (world.generation != generation) return;
      world.workspaceFrontmost = frontmost = world.frontmost;
    }
    // AppKit's refresh autoreleases the running applications it makes (objc/autorelease_pool.h).
    AutoreleaseNew("NSRunningApplication pid " + std::to_string(frontmost));
  });
}

void SetApplicationRunning(bool running) {
  auto lock = LockWorld();
  TheWorld().applicationRunning = running;
}

void QueueActivation(pid_t pid) {
  // A token and its serial: a token registered later at a freed one's address is not a listener.
  std::vector<std::pair<ActivationObserver*, unsigned long>> listeners;
  ActivatedApplication application{pid, std::string()};
  unsigned long generation;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    generation = world.generation;
    for (ActivationObserver* listener : world.activationObservers) {
      listeners.emplace_back(listener, listener->serial);
    }
    if (ApplicationRecord* record = FindApplication(world, pid)) {
      application.localizedName = NameBytes(record->application.localizedName);
      application.launchDate = static_cast<double>(record->launch);
    }
  }
  if (listeners.empty()) return;
  // Runs on the main thread, when the main run loop serves the main operation queue.
  PerformOnMainQueue([listeners, application, generation] {
    std::vector<platform::workspace::ActivationHandler> handlers;
    {
      auto lock = LockWorld();
      World& world = TheWorld();
      if (world.generation != generation) return;
      for (const auto& [listener, serial] : listeners) {
        if (std::find(world.activationObservers.begin(), world.activationObservers.end(),
                      listener) != world.activationObservers.end() &&
            listener->serial == serial) {
          handlers.push_back(listener->handler);
        }
      }
    }
    if (handlers.empty()) return;
    // The center autoreleases the notification it delivers; a handler's own pool is inside.
    AutoreleaseNew("NSNotification NSWorkspaceDidActivateApplicationNotification");
    const ActivatedApplication* named = application.processIdentifier != 0 ? &application : nullptr;
    for (auto handler : handlers) handler(named);
  });
}

}  // namespace sim

namespace platform {
namespace workspace {

bool FrontmostProcessIdentifier(pid_t* pid, double* launchDate) {
  if (sim::Tracing()) sim::TraceCall("frontmostApplication");
  auto lock = sim::LockWorld();
  sim::World& world = sim::TheWorld();
  const sim::ApplicationRecord* record = sim::FindApplication(world, world.workspaceFrontmost);
  if (record == nullptr) return false;
  *pid = world.workspaceFrontmost;
  // Each launch has a date of its own; the stand-in numbers its launches instead.
  if (launchDate != nullptr) *launchDate = static_cast<double>(record->launch);
  return true;
}

namespace {

// The bundle identifier of the application pid, as NSRunningApplication gives it.
BundleIdentifier IdentifierOf(pid_t pid, std::string* utf8) {
  std::optional<std::u16string> identifier;
  {
    auto lock = sim::LockWorld();
    sim::ApplicationRecord* record = sim::FindApplication(sim::TheWorld(), pid);
    if (record == nullptr) return BundleIdentifier::kNoApplication;
    if (sim::Tracing()) sim::TraceCall("bundleIdentifier " + std::to_string(pid));
    identifier = record->application.bundleIdentifier;
  }
  if (!identifier) return BundleIdentifier::kNone;
  std::string bytes;
  if (!sim::ToUtf8Exact(*identifier, &bytes)) return BundleIdentifier::kUnconvertible;
  *utf8 = bytes.substr(0, bytes.find('\0'));
  return BundleIdentifier::kText;
}

}  // namespace

BundleIdentifier FrontmostBundleIdentifier(std::string* utf8) {
  if (sim::Tracing()) sim::TraceCall("frontmostApplication");
  pid_t pid;
  {
    auto lock = sim::LockWorld();
    pid = sim::TheWorld().workspaceFrontmost;
  }
  return IdentifierOf(pid, utf8);
}

BundleIdentifier ApplicationBundleIdentifier(pid_t pid, std::string* utf8) {
  if (sim::Tracing()) {
    sim::TraceCall("runningApplicationWithProcessIdentifier " + std::to_string(pid));
  }
  return IdentifierOf(pid, utf8);
}

bool HostRunsMainRunLoop() {
  auto lock = sim::LockWorld();
  return sim::TheWorld().applicationRunning;
}

ActivationObserver* AddActivationObserver(ActivationHandler handler) {
  if (sim::Tracing()) {
    sim::TraceCall("addObserverForName NSWorkspaceDidActivateApplicationNotification");
  }
  sim::Failure failure;
  if (handler == nullptr || sim::TakeFailure("addObserverForName", 0, &failure)) return nullptr;
  auto* token = sim::Adopt(new ActivationObserver(handler));
  auto lock = sim::LockWorld();
  sim::World& world = sim::TheWorld();
  token->serial = ++world.observerSerial;
  world.activationObservers.push_back(token);
  return token;
}

void RemoveActivationObserver(ActivationObserver* observer) {
  if (sim::Tracing()) sim::TraceCall("removeObserver");
  if (observer == nullptr) return;
  if (sim::LookupTyped(observer, sim::kTypeActivationObserver, "removeObserver") == nullptr) return;
  {
    auto lock = sim::LockWorld();
    auto& registered = sim::TheWorld().activationObservers;
    registered.erase(std::remove(registered.begin(), registered.end(), observer), registered.end());
  }
  sim::Release(observer);
}

bool ActivateFirstRunningApplication(const char* bundleIdentifier) {
  std::u16string identifier;
  if (bundleIdentifier == nullptr || !sim::FromUtf8Exact(bundleIdentifier, &identifier)) {
    if (sim::Tracing()) sim::TraceCall("stringWithUTF8String nil");
    return false;
  }
  if (sim::Tracing()) {
    sim::TraceCall(std::string("runningApplicationsWithBundleIdentifier ") + bundleIdentifier);
  }
  pid_t pid = 0;
  bool accepted = false;
  bool becameFrontmost = false;
  {
    auto lock = sim::LockWorld();
    sim::World& world = sim::TheWorld();
    auto first = std::find_if(world.applications.begin(), world.applications.end(),
                              [&](const sim::ApplicationRecord& record) {
                                return record.application.bundleIdentifier == identifier;
                              });
    if (first == world.applications.end()) return false;
    pid = first->application.pid;
    unsigned long options = sim::RequestActivation(world, pid);
    // Kept for tests to read only while recording, so a long-lived host does not grow.
    if (sim::Recording()) world.activationRequests.push_back({pid, options});
    accepted = first->application.acceptsActivation && sim::ActivationAllowed(world, pid);
    // The platform reports an activation only when the frontmost application changes.
    if (accepted && world.frontmost != pid) {
      world.frontmost = pid;
      becameFrontmost = true;
    }
  }
  if (becameFrontmost) {
    sim::NoteSecureInputChange();
    sim::QueueWorkspaceRefresh();
    sim::QueueActivation(pid);
  }
  return accepted;
}

// Recorded for tests (sim/permissions.h): System Settings handles every URL asked of it here.
bool OpenUrl(const char* url) {
  if (sim::Tracing()) sim::TraceCall(std::string("openURL ") + (url != nullptr ? url : "nil"));
  if (url == nullptr) return false;
  auto lock = sim::LockWorld();
  sim::TheWorld().openedUrls.push_back(url);
  return true;
}

}  // namespace workspace
}  // namespace platform
