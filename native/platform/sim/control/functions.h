// The control module's functions, one per property of the Control interface in
// test/node/support/desktop.d.ts. All run on the JavaScript thread, the process's main thread.
#pragma once

#include <napi.h>

#include "sim/desktop.h"

namespace simcontrol {

// The world (world_functions.cpp).
Napi::Value Reset(const Napi::CallbackInfo& info);
Napi::Value AddApplication(const Napi::CallbackInfo& info);
Napi::Value RemoveApplication(const Napi::CallbackInfo& info);
Napi::Value SetFrontmost(const Napi::CallbackInfo& info);
Napi::Value Activate(const Napi::CallbackInfo& info);
Napi::Value PostActivationWithoutApplication(const Napi::CallbackInfo& info);
Napi::Value SetTrusted(const Napi::CallbackInfo& info);
Napi::Value SetPostEventAccess(const Napi::CallbackInfo& info);
Napi::Value SetSystemVersion(const Napi::CallbackInfo& info);
Napi::Value SetResponsive(const Napi::CallbackInfo& info);
Napi::Value SetModifierFlags(const Napi::CallbackInfo& info);
Napi::Value AddElement(const Napi::CallbackInfo& info);
Napi::Value SetValue(const Napi::CallbackInfo& info);
Napi::Value SetSelectedRange(const Napi::CallbackInfo& info);
Napi::Value SetFocused(const Napi::CallbackInfo& info);
Napi::Value RemoveElement(const Napi::CallbackInfo& info);
Napi::Value Notify(const Napi::CallbackInfo& info);
Napi::Value Pump(const Napi::CallbackInfo& info);
Napi::Value AdvanceClock(const Napi::CallbackInfo& info);
Napi::Value EnhancedUserInterface(const Napi::CallbackInfo& info);

// The privacy permissions and the URLs opened (permission_functions.cpp).
Napi::Value SetPermission(const Napi::CallbackInfo& info);
Napi::Value Permission(const Napi::CallbackInfo& info);
Napi::Value OpenedUrls(const Napi::CallbackInfo& info);

// Reading the world back (element_functions.cpp).
Napi::Value ElementValue(const Napi::CallbackInfo& info);
Napi::Value SelectedRange(const Napi::CallbackInfo& info);
Napi::Value Frontmost(const Napi::CallbackInfo& info);

// The main run loop run from the host's event loop (auto_run.cpp).
Napi::Value SetAutoRun(const Napi::CallbackInfo& info);

// Whether the host runs a shared application (host_functions.cpp).
Napi::Value SetApplicationRunning(const Napi::CallbackInfo& info);

// Secure event input and password fields (secure_input_functions.cpp).
Napi::Value SetSecureInput(const Napi::CallbackInfo& info);
Napi::Value SecureInputHolder(const Napi::CallbackInfo& info);
Napi::Value OnSecureInputChange(const Napi::CallbackInfo& info);
Napi::Value SetSubrole(const Napi::CallbackInfo& info);
Napi::Value SetRole(const Napi::CallbackInfo& info);
Napi::Value SetSelectedTextSettable(const Napi::CallbackInfo& info);
Napi::Value TakeKeyFocus(const Napi::CallbackInfo& info);
Napi::Value KeyFocus(const Napi::CallbackInfo& info);
Napi::Value GlobalMessagingTimeout(const Napi::CallbackInfo& info);

// How an application takes keyboard events (keyboard_kind_functions.cpp): addApplication's
// readsKeyCodes, inputMethod and eventDelay, read into the application (false with an exception
// pending), and what an input method's composition holds.
bool ReadKeyboardKind(Napi::Env env, Napi::Object options, sim::Application* application);
Napi::Value Composition(const Napi::CallbackInfo& info);

// A text field's text suite, and the units copied out of strings (text_suite_functions.cpp).
Napi::Value SetTextSuite(const Napi::CallbackInfo& info);
Napi::Value CopiedStringUnits(const Napi::CallbackInfo& info);

// The current keyboard layout (keyboard_layout_functions.cpp).
Napi::Value SetKeyboardLayout(const Napi::CallbackInfo& info);
Napi::Value KeyboardLayout(const Napi::CallbackInfo& info);

// The general pasteboard and the clipboard manager's history (pasteboard_functions.cpp).
Napi::Value SetPasteboard(const Napi::CallbackInfo& info);
Napi::Value Pasteboard(const Napi::CallbackInfo& info);
Napi::Value PasteboardChangeCount(const Napi::CallbackInfo& info);
Napi::Value ClipboardHistory(const Napi::CallbackInfo& info);

// The current user's preferences (preference_functions.cpp).
Napi::Value SetPreference(const Napi::CallbackInfo& info);

// Failure injection (inject_function.cpp).
Napi::Value Inject(const Napi::CallbackInfo& info);

// One call of the add-on's test build held on its way (hold_functions.cpp).
Napi::Value Hold(const Napi::CallbackInfo& info);
Napi::Value Held(const Napi::CallbackInfo& info);
Napi::Value Release(const Napi::CallbackInfo& info);

// What the code under test did (observation_functions.cpp).
Napi::Value ActivationRequests(const Napi::CallbackInfo& info);
Napi::Value KeyboardEvents(const Napi::CallbackInfo& info);
Napi::Value CreatedEventCount(const Napi::CallbackInfo& info);
Napi::Value PostedEventCount(const Napi::CallbackInfo& info);
Napi::Value PendingEventCount(const Napi::CallbackInfo& info);
Napi::Value ClearKeyboardEvents(const Napi::CallbackInfo& info);
Napi::Value SetRecording(const Napi::CallbackInfo& info);
Napi::Value Calls(const Napi::CallbackInfo& info);
Napi::Value MessagingWaits(const Napi::CallbackInfo& info);
Napi::Value MessagingClock(const Napi::CallbackInfo& info);
Napi::Value ClearCalls(const Napi::CallbackInfo& info);
Napi::Value Observers(const Napi::CallbackInfo& info);
Napi::Value ActivationObserverCount(const Napi::CallbackInfo& info);
Napi::Value LiveObjects(const Napi::CallbackInfo& info);
Napi::Value Faults(const Napi::CallbackInfo& info);

}  // namespace simcontrol
