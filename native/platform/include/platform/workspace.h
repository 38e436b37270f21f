// The workspace services of AppKit and Foundation, behind a small C++ interface: they are
// Objective-C, so the portable code cannot call them by their own names. One implementation
// makes the AppKit calls on macOS (workspace_mac.mm); the simulated desktop provides the other.
//
// Everything here runs on the host's JavaScript thread, which the add-on expects to be the
// process's main thread; the activation handler is called on the main operation queue.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {
namespace workspace {

// The frontmost application's process identifier, and when given, its launch date (see
// ActivatedApplication); false when there is no frontmost application.
bool FrontmostProcessIdentifier(pid_t* pid, double* launchDate = nullptr);

enum class BundleIdentifier {
  kNoApplication,  // no frontmost application
  kNone,           // the application has no bundle identifier
  kUnconvertible,  // it has one, but UTF8String gave null
  kText,           // the identifier's UTF-8 bytes, up to the first NUL, are in the out string
};
BundleIdentifier FrontmostBundleIdentifier(std::string* utf8);
// The same for the running application with this process identifier (NSRunningApplication's
// runningApplicationWithProcessIdentifier:); kNoApplication when none runs with it.
BundleIdentifier ApplicationBundleIdentifier(pid_t pid, std::string* utf8);

// The application an activation notification names.
struct ActivatedApplication {
  pid_t processIdentifier;
  std::string localizedName;  // "" when the name is nil or has no UTF-8 form
  // The launch date, in seconds since the reference date, 0 when it is nil (an application not
  // launched through LaunchServices). The system reuses a process identifier once its process is
  // gone: the pid and the launch date together tell one launch from the next.
  double launchDate = 0;
};

// Called on the main operation queue for each NSWorkspaceDidActivateApplicationNotification;
// `application` is null when the notification names none.
using ActivationHandler = void (*)(const ActivatedApplication* application);

// An opaque registration token, strongly held until removed.
struct ActivationObserver;

// Registers the handler with the shared workspace's own notification center, on the main
// operation queue, for notifications from any sender. Null when the platform returned no token.
ActivationObserver* AddActivationObserver(ActivationHandler handler);
// Unregisters and lets the token go; no call of the handler follows.
void RemoveActivationObserver(ActivationObserver* observer);

// Whether the host runs the main run loop itself: it runs a shared application (NSApp exists and
// is running), as Electron's main process does once it is ready. A plain Node.js process does
// not, and neither does Electron before its application runs. Main thread only.
bool HostRunsMainRunLoop();

// Looks the running applications with this bundle identifier up (NUL-terminated UTF-8) and asks
// the first of them to activate, ignoring other applications. From macOS 14, where activation is
// cooperative and "ignoring" has no effect, a host with a shared application yields to it first
// and asks with no options. False when none runs; otherwise the request's own result (from 14:
// whether the system allowed it). Nothing is ever launched.
bool ActivateFirstRunningApplication(const char* bundleIdentifier);

// Asks the workspace to open the URL (NUL-terminated UTF-8) with the application that handles its
// scheme (NSWorkspace's openURL:). False when the text makes no URL or nothing opened it.
bool OpenUrl(const char* url);

}  // namespace workspace
}  // namespace platform
