// The privacy permissions a dictation app needs, as macOS reports them: Accessibility (reading
// and writing other applications' text), Input Monitoring (the Fn watcher's keyboards) and
// posting events (typing and pasting). Each is read afresh at each call.
#pragma once

#include <string_view>

namespace insertion {

enum class PermissionKind { kAccessibility, kInputMonitoring, kPostEvents };
enum class PermissionState { kGranted, kDenied, kUnknown };

struct PermissionsReport {
  PermissionState accessibility = PermissionState::kUnknown;
  PermissionState inputMonitoring = PermissionState::kUnknown;
  PermissionState postEvents = PermissionState::kUnknown;
  // The accessibility grant is on in System Settings but refused (then accessibility is denied).
  bool stale = false;
};

// AXIsProcessTrusted, then, when it says yes, one read that the accessibility server checks
// against the grant: the system-wide element's "AXFocusedApplication". That read messages no
// application, so a hung one cannot hold it for the messaging timeout, and it works whichever
// application is in front, this one too. Refused with kAXErrorAPIDisabled, the grant is stale:
// denied, with `stale` set. AXIsProcessTrusted is a yes or no, so never unknown.
PermissionState ReadAccessibility(bool* stale);
// IOHIDCheckAccess(kIOHIDRequestTypeListenEvent): granted, denied or unknown (never asked).
PermissionState ReadInputMonitoring();
// CGPreflightPostEventAccess, a yes or no: a no is denied, whether or not the process was asked.
PermissionState ReadPostEvents();
PermissionsReport ReadPermissions();

// Asks macOS to prompt for the permission (AXIsProcessTrustedWithOptions with the prompt option,
// IOHIDRequestAccess, CGRequestPostEventAccess) and reads the whole report after it. Until a
// process has asked, System Settings does not list it.
PermissionsReport RequestPermission(PermissionKind kind);

// The System Settings (System Preferences before macOS 13) privacy pane that lists the
// permission. Posting events is in the Accessibility list.
const char* PrivacyPaneUrl(PermissionKind kind);

// "accessibility", "inputMonitoring", "postEvents"; false for anything else.
bool PermissionKindNamed(std::u16string_view name, PermissionKind* kind);
// "granted", "denied", "unknown".
const char* PermissionStateName(PermissionState state);

}  // namespace insertion
