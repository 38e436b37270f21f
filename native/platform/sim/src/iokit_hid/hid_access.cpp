// IOHIDCheckAccess and IOHIDRequestAccess. In IOKitUser's IOHIDLib.c each names a TCC service
// (kTCCServiceListenEvent, kTCCServicePostEvent), maps TCC's preflight result granted, denied or
// unknown one to one, and has the request wait for TCC's answer.
#include "sim/hid_access.h"
#include "instrumentation/call_trace.h"
#include "privacy/privacy_permissions.h"

namespace {

sim::Permission PermissionFor(IOHIDRequestType requestType) {
  return requestType == kIOHIDRequestTypeListenEvent ? sim::Permission::kInputMonitoring
                                                     : sim::Permission::kPostEvents;
}

}  // namespace

extern "C" {

IOHIDAccessType IOHIDCheckAccess(IOHIDRequestType requestType) {
  if (sim::Tracing()) sim::TraceCall("IOHIDCheckAccess " + std::to_string(requestType));
  switch (sim::StateOf(PermissionFor(requestType))) {
    case sim::PermissionState::kGranted:
      return kIOHIDAccessTypeGranted;
    case sim::PermissionState::kDenied:
      return kIOHIDAccessTypeDenied;
    case sim::PermissionState::kUnknown:
      break;
  }
  return kIOHIDAccessTypeUnknown;
}

bool IOHIDRequestAccess(IOHIDRequestType requestType) {
  if (sim::Tracing()) sim::TraceCall("IOHIDRequestAccess " + std::to_string(requestType));
  return sim::RequestAndWait(PermissionFor(requestType)) == sim::PermissionState::kGranted;
}

}  // extern "C"
