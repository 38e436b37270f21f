// The privacy permissions of the simulated process, as TCC holds them, for tests to set: what
// AXIsProcessTrusted, IOHIDCheckAccess and CGPreflightPostEventAccess answer, what a prompt for
// each leaves, and a stale accessibility grant. After a reset all three are granted.
#pragma once

#include <string>
#include <vector>

namespace sim {

enum class Permission { kAccessibility, kInputMonitoring, kPostEvents };

// kUnknown: the process has never been asked, and System Settings does not list it.
enum class PermissionState { kGranted, kDenied, kUnknown };

// Sets what TCC holds for the permission, and what the user answers when a request prompts.
// TCC prompts only while the state is kUnknown; once answered, a request shows nothing and
// changes nothing (the user has to change it in System Settings). The accessibility prompt is
// asynchronous (AXUIElement.h): its answer lands on the main queue after the request returned.
// A change of the accessibility permission posts "com.apple.accessibility.api" on the distributed
// notification center, as macOS does when the list of trusted clients changes; it ends a stale
// grant. SetTrusted and SetPostEventAccess of sim/desktop.h set these states too.
void SetPermission(Permission permission, PermissionState state,
                   PermissionState onPrompt = PermissionState::kGranted);
PermissionState PermissionOf(Permission permission);

// A stale accessibility grant, as after an update or a re-signing: System Settings shows the
// switch on and AXIsProcessTrusted answers true, but TCC does not match the process's code to the
// grant, so every accessibility call to another process is refused with kAXErrorAPIDisabled, as
// for an untrusted one (the state is kGranted meanwhile). Posts "com.apple.accessibility.api".
void SetAccessibilityStale(bool stale);
bool AccessibilityStale();

// How many times a request prompted for the permission since the last reset.
unsigned PromptCount(Permission permission);

// The URLs the workspace was asked to open (NSWorkspace openURL:), in order, since the last reset.
std::vector<std::string> OpenedUrls();

}  // namespace sim
