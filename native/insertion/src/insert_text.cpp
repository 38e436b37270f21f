// beginInsertion and stepInsertion: insertText's native half. The package's JavaScript face
// queues the insertions, one at a time, and waits between the steps with the host's own timers,
// so that the host's thread never blocks while an application takes its time.
#include <new>
#include <string>
#include <utility>

#include "core/character_chord.h"
#include "core/insertion_run.h"
#include "core/state_lock.h"
#include "functions.h"
#include "insertion_options.h"

namespace insertion {
namespace {

// Random, so that no other add-on's tag equals it.
constexpr napi_type_tag kRunTag = {0x3c58e0a1f7b24d96ULL, 0xa41d6e2c09b7f583ULL};

void ReleaseRun(Napi::Env, InsertionRun* run) {
  // A run that never finished gives the user's pasteboard back here.
  auto lock = core::LockState();
  delete run;
}

InsertionRun* RunOf(Napi::Value handle) {
  if (handle.IsEmpty() || !handle.IsExternal()) return nullptr;
  bool tagged = false;
  if (napi_check_object_type_tag(handle.Env(), handle, &kRunTag, &tagged) != napi_ok) {
    Napi::Error::New(handle.Env()).ThrowAsJavaScriptException();
    return nullptr;
  }
  return tagged ? handle.As<Napi::External<InsertionRun>>().Data() : nullptr;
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
  Napi::External<InsertionRun> handle = Napi::External<InsertionRun>::New(env, run, ReleaseRun);
  if (handle.IsEmpty()) {
    delete run;
    return Napi::Value();
  }
  if (napi_type_tag_object(env, handle, &kRunTag) != napi_ok) {
    Napi::Error::New(env).ThrowAsJavaScriptException();
    return Napi::Value();
  }
  return handle;
}

// stepInsertion(run): { done: false, wait } with the milliseconds to wait before the next step,
// or { done: true, inserted, method, verified, reason }.
Napi::Value StepInsertion(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  InsertionRun* run = RunOf(info.Length() > 0 ? info[0] : env.Undefined());
  if (run == nullptr) {
    if (!env.IsExceptionPending()) {
      Napi::TypeError::New(env, "stepInsertion: not a run of beginInsertion")
          .ThrowAsJavaScriptException();
    }
    return Napi::Value();
  }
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

}  // namespace insertion
