// The native functions behind the add-on's JavaScript functions. The host calls each on its
// JavaScript thread, which this add-on expects to be the process's main thread.
#pragma once

#include <napi.h>

namespace insertion {

Napi::Value CaptureTarget(const Napi::CallbackInfo& info);
Napi::Value KeyboardLayout(const Napi::CallbackInfo& info);
Napi::Value PostChord(const Napi::CallbackInfo& info);
Napi::Value BeginInsertion(const Napi::CallbackInfo& info);
Napi::Value StepInsertion(const Napi::CallbackInfo& info);
Napi::Value EndInsertion(const Napi::CallbackInfo& info);
Napi::Value SecureInput(const Napi::CallbackInfo& info);
Napi::Value FnKeyUsage(const Napi::CallbackInfo& info);
// The text around the caret (get_focused_context.cpp).
Napi::Value GetFocusedContext(const Napi::CallbackInfo& info);

// The privacy permissions (privacy_permissions.cpp).
Napi::Value Permissions(const Napi::CallbackInfo& info);
Napi::Value EventPermissions(const Napi::CallbackInfo& info);
Napi::Value RequestPermission(const Napi::CallbackInfo& info);
Napi::Value OpenPrivacySettings(const Napi::CallbackInfo& info);
Napi::Value WatchAccessibility(const Napi::CallbackInfo& info);

}  // namespace insertion
