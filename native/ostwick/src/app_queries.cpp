// isAxTrusted, frontmostBundleId and activateApp. Each asks the platform anew at every call and
// keeps nothing.
#include <string>

#include "arguments.h"
#include "core/exact_c_string.h"
#include "core/main_run_loop.h"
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
  // AppKit's answer is only as fresh as the main run loop's last turn.
  LetMainRunLoopCatchUp();
  std::string identifier;
  switch (platform::workspace::FrontmostBundleIdentifier(&identifier)) {
    case platform::workspace::BundleIdentifier::kText:
      return MakeStringResult(info.Env(), identifier.c_str());
    case platform::workspace::BundleIdentifier::kUnconvertible:
      // UTF8String gave null: there is no text to give, and a desktop failure never throws.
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
  // The platform takes the identifier as a C string, which would end at a NUL, and the UTF-8 read
  // turns a lone surrogate into U+FFFD: either would name another application, so the units are
  // looked at first. A failed read throws and gives "", which is looked up like any other.
  if (!HasExactCString(argument.As<Napi::String>().Utf16Value())) {
    return MakeBooleanResult(env, false);
  }
  std::string identifier = argument.As<Napi::String>().Utf8Value();
  return MakeBooleanResult(
      env, platform::workspace::ActivateFirstRunningApplication(identifier.c_str()));
}

}  // namespace ostwick
