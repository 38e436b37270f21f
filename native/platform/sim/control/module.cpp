// simdesktop_control.node: drives the simulated desktop that ostwick.node and insertion.node,
// loaded into the same process, run against. Both link the one shared library that holds the world.
#include <napi.h>

#include "functions.h"

namespace simcontrol {
namespace {

struct Export {
  const char* name;
  Napi::Value (*native)(const Napi::CallbackInfo&);
};

constexpr Export kExports[] = {
    {"reset", Reset},
    {"addApplication", AddApplication},
    {"removeApplication", RemoveApplication},
    {"setFrontmost", SetFrontmost},
    {"activate", Activate},
    {"postActivationWithoutApplication", PostActivationWithoutApplication},
    {"activationRequests", ActivationRequests},
    {"setTrusted", SetTrusted},
    {"setPostEventAccess", SetPostEventAccess},
    {"setPermission", SetPermission},
    {"permission", Permission},
    {"openedUrls", OpenedUrls},
    {"setSystemVersion", SetSystemVersion},
    {"setResponsive", SetResponsive},
    {"setModifierFlags", SetModifierFlags},
    {"setKeyboardLayout", SetKeyboardLayout},
    {"keyboardLayout", KeyboardLayout},
    {"addElement", AddElement},
    {"setValue", SetValue},
    {"setSelectedRange", SetSelectedRange},
    {"setFocused", SetFocused},
    {"removeElement", RemoveElement},
    {"notify", Notify},
    {"pump", Pump},
    {"advanceClock", AdvanceClock},
    {"enhancedUserInterface", EnhancedUserInterface},
    {"elementValue", ElementValue},
    {"selectedRange", SelectedRange},
    {"frontmost", Frontmost},
    {"setAutoRun", SetAutoRun},
    {"setApplicationRunning", SetApplicationRunning},
    {"setSecureInput", SetSecureInput},
    {"secureInputHolder", SecureInputHolder},
    {"onSecureInputChange", OnSecureInputChange},
    {"setSubrole", SetSubrole},
    {"setRole", SetRole},
    {"setSelectedTextSettable", SetSelectedTextSettable},
    {"setTextSuite", SetTextSuite},
    {"copiedStringUnits", CopiedStringUnits},
    {"takeKeyFocus", TakeKeyFocus},
    {"keyFocus", KeyFocus},
    {"composition", Composition},
    {"globalMessagingTimeout", GlobalMessagingTimeout},
    {"setPasteboard", SetPasteboard},
    {"pasteboard", Pasteboard},
    {"pasteboardChangeCount", PasteboardChangeCount},
    {"clipboardHistory", ClipboardHistory},
    {"setPreference", SetPreference},
    {"inject", Inject},
    {"hold", Hold},
    {"held", Held},
    {"release", Release},
    {"keyboardEvents", KeyboardEvents},
    {"createdEventCount", CreatedEventCount},
    {"postedEventCount", PostedEventCount},
    {"pendingEventCount", PendingEventCount},
    {"clearKeyboardEvents", ClearKeyboardEvents},
    {"setRecording", SetRecording},
    {"calls", Calls},
    {"messagingWaits", MessagingWaits},
    {"messagingClock", MessagingClock},
    {"clearCalls", ClearCalls},
    {"observers", Observers},
    {"activationObserverCount", ActivationObserverCount},
    {"liveObjects", LiveObjects},
    {"faults", Faults},
};

}  // namespace
}  // namespace simcontrol

static Napi::Object InitControl(Napi::Env env, Napi::Object exports) {
  for (const simcontrol::Export& entry : simcontrol::kExports) {
    exports.Set(entry.name, Napi::Function::New(env, entry.native, entry.name));
  }
  return exports;
}

NODE_API_MODULE(simdesktop_control, InitControl)
