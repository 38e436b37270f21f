#include "core/privacy_permissions.h"

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "platform/core_graphics.h"
#include "platform/hid_access.h"

namespace insertion {

PermissionState ReadAccessibility(bool* stale) {
  *stale = false;
  if (!AXIsProcessTrusted()) return PermissionState::kDenied;
  auto systemWide = platform::CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateSystemWide());
  if (!systemWide) return PermissionState::kGranted;
  platform::CfPtr<CFTypeRef> value;
  // A grant that TCC no longer matches to this process's code (after an update or re-signing)
  // leaves AXIsProcessTrusted true while every call is refused as for an untrusted process
  // (BasedHardware/omi#11876, amantus-ai/vibetunnel#657, artginzburg/MiddleClick#162). Any other
  // answer (no application focused, say) shows the call got through.
  AXError copied =
      AXUIElementCopyAttributeValue(systemWide.get(), CFSTR("AXFocusedApplication"), value.out());
  if (copied != kAXErrorAPIDisabled) return PermissionState::kGranted;
  *stale = true;
  return PermissionState::kDenied;
}

PermissionState ReadInputMonitoring() {
  switch (IOHIDCheckAccess(kIOHIDRequestTypeListenEvent)) {
    case kIOHIDAccessTypeGranted:
      return PermissionState::kGranted;
    case kIOHIDAccessTypeDenied:
      return PermissionState::kDenied;
    default:
      return PermissionState::kUnknown;
  }
}

PermissionState ReadPostEvents() {
  return CGPreflightPostEventAccess() ? PermissionState::kGranted : PermissionState::kDenied;
}

PermissionsReport ReadPermissions() {
  PermissionsReport report;
  report.accessibility = ReadAccessibility(&report.stale);
  report.inputMonitoring = ReadInputMonitoring();
  report.postEvents = ReadPostEvents();
  return report;
}

PermissionsReport RequestPermission(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::kAccessibility: {
      const void* keys[] = {kAXTrustedCheckOptionPrompt};
      const void* values[] = {kCFBooleanTrue};
      auto options = platform::CfPtr<CFDictionaryRef>::Adopt(
          CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                             &kCFTypeDictionaryValueCallBacks));
      // Prompting is asynchronous (AXUIElement.h): the grant, if any, comes later.
      AXIsProcessTrustedWithOptions(options.get());
      break;
    }
    case PermissionKind::kInputMonitoring:
      IOHIDRequestAccess(kIOHIDRequestTypeListenEvent);
      break;
    case PermissionKind::kPostEvents:
      CGRequestPostEventAccess();
      break;
  }
  return ReadPermissions();
}

const char* PrivacyPaneUrl(PermissionKind kind) {
  return kind == PermissionKind::kInputMonitoring
             ? "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent"
             : "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
}

bool PermissionKindNamed(std::u16string_view name, PermissionKind* kind) {
  if (name == u"accessibility") {
    *kind = PermissionKind::kAccessibility;
  } else if (name == u"inputMonitoring") {
    *kind = PermissionKind::kInputMonitoring;
  } else if (name == u"postEvents") {
    *kind = PermissionKind::kPostEvents;
  } else {
    return false;
  }
  return true;
}

const char* PermissionStateName(PermissionState state) {
  switch (state) {
    case PermissionState::kGranted:
      return "granted";
    case PermissionState::kDenied:
      return "denied";
    case PermissionState::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace insertion
