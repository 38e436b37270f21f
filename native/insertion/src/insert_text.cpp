// beginInsertion, stepInsertion and endInsertion: insertText's native half. The package's
// JavaScript face queues the insertions, one at a time, and waits between the steps with the host's
// own timers, so that the host's thread never blocks while an application takes its time.
#include <new>
#include <string>
#include <utility>

#include "core/character_chord.h"
#include "core/insertion_run.h"
#include "core/state_lock.h"
#include "functions.h"
#include "insertion_options.h"
#include "tagged_external.h"

namespace insertion {
namespace {

// Random, so that no other add-on's tag equals it.
constexpr napi_type_tag kRunTag = {0x3c58e0a1f7b24d96ULL, 0xa41d6e2c09b7f583ULL};

void ReleaseRun(Napi::Env, InsertionRun* run) {
  // A run that never finished gives the user's pasteboard back here.
  auto lock = core::LockState();
  delete run;
}

// The run given as the first argument; null, with a TypeError (or a failed call's error) pending,
// for anything else.
InsertionRun* RunArgument(const Napi::CallbackInfo& info, const char* function) {
  Napi::Env env = info.Env();
  InsertionRun* run =
      TaggedExternalData<InsertionRun>(info.Length() > 0 ? info[0] : env.Undefined(), kRunTag);
  if (run == nullptr && !env.IsExceptionPending()) {
    Napi::TypeError::New(env, std::string(function) + ": not a run of beginInsertion")
        .ThrowAsJavaScriptException();
  }
  return run;
}

Napi::Value ResultObject(Napi::Env env, const Result& result) {
  Napi::Object object = Napi::Object::New(env);
  object.Set("done", true);
  object.Set("inserted", result.inserted);
  object.Set("method", MethodName(result.method));
  object.Set("verified", result.verified);
  const char* reason = ReasonName(result.reason);
  object.Set("reason", reason == nullptr ? env.Null() : Napi::String::New(env, reason));
  return object;
}

}  // namespace

// beginInsertion(text, options): checks the arguments and makes the run, touching nothing yet.
Napi::Value BeginInsertion(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsString()) {
    Napi::TypeError::New(env, "insertText: text must be a string").ThrowAsJavaScriptException();
    return Napi::Value();
  }
  Options options;
  if (!ReadOptions(info.Length() > 1 ? info[1] : env.Undefined(), &options)) return Napi::Value();
  std::u16string text = info[0].As<Napi::String>().Utf16Value();
  if (env.IsExceptionPending()) return Napi::Value();
  auto* run = new (std::nothrow) InsertionRun(std::move(text), std::move(options));
  if (run == nullptr) {
    Napi::Error::New(env, "insertText: out of memory").ThrowAsJavaScriptException();
    return Napi::Value();
  }
  return NewTaggedExternal(env, run, kRunTag, ReleaseRun);
}

// stepInsertion(run): { done: false, wait } with the milliseconds to wait before the next step,
// or { done: true, inserted, method, verified, reason }.
Napi::Value StepInsertion(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  InsertionRun* run = RunArgument(info, "stepInsertion");
  if (run == nullptr) return Napi::Value();
  Step step;
  {
    auto lock = core::LockState();
    step = run->Advance(AddonKeyboardLayouts());
  }
  if (step.done) return ResultObject(env, step.result);
  Napi::Object object = Napi::Object::New(env);
  object.Set("done", false);
  object.Set("wait", step.waitMs);
  return object;
}

// endInsertion(run): gives the user's pasteboard back now if the run still holds it, as when the
// host ends in the middle of a paste or stopped running the steps. The run's result is unchanged.
Napi::Value EndInsertion(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  InsertionRun* run = RunArgument(info, "endInsertion");
  if (run == nullptr) return Napi::Value();
  {
    auto lock = core::LockState();
    run->Abandon();
  }
  return env.Undefined();
}

}  // namespace insertion
