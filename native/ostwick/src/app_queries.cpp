// isAxTrusted, frontmostBundleId and activateApp. Each asks the platform anew at every call and
// keeps nothing.
#include <string>

#include "arguments.h"
#include "functions.h"
#include "platform/accessibility.h"
#include "platform/workspace.h"
#include "results.h"

namespace ostwick {

Napi::Value IsAxTrusted(const Napi::CallbackInfo& info) {
  // The variant without options: it never makes the platform prompt the user.
  return MakeBooleanResult(info.Env(), AXIsProcessTrusted() != 0);
}

Napi::Value FrontmostBundleId(const Napi::CallbackInfo& info) {
  std::string identifier;
  switch (platform::workspace::FrontmostBundleIdentifier(&identifier)) {
    case platform::workspace::BundleIdentifier::kText:
      return MakeStringResult(info.Env(), identifier.c_str());
    case platform::workspace::BundleIdentifier::kUnconvertible:
      // UTF8String gave null: making the string from it fails, and the caller sees why.
      return MakeStringResult(info.Env(), nullptr);
    case platform::workspace::BundleIdentifier::kNoApplication:
    case platform::workspace::BundleIdentifier::kNone:
      break;
  }
  return MakeStringResult(info.Env(), "");
}

Napi::Value ActivateApp(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Value argument = RequiredArgument(info, 0, napi_string);
  if (argument.IsEmpty()) return MakeBooleanResult(env, false);
  // A failed read throws and gives "", which is looked up like any other identifier. The
  // platform takes the identifier as a C string, so it ends at the first NUL.
  std::string identifier = argument.As<Napi::String>().Utf8Value();
  return MakeBooleanResult(
      env, platform::workspace::ActivateFirstRunningApplication(identifier.c_str()));
}

}  // namespace ostwick
