#include "target_handle.h"

#include <new>
#include <utility>

namespace insertion {
namespace {

struct Held {
  platform::CfPtr<AXUIElementRef> element;
};

// Random, so that no other add-on's tag equals it.
constexpr napi_type_tag kTargetTag = {0x6b3f2a91d04c5e17ULL, 0x92e1c7b45a08f36dULL};

void Release(Napi::Env, Held* held) { delete held; }

}  // namespace

Napi::Value NewTargetHandle(Napi::Env env, platform::CfPtr<AXUIElementRef> element) {
  Held* held = new (std::nothrow) Held{std::move(element)};
  if (held == nullptr) {
    Napi::Error::New(env, "captureTarget: out of memory").ThrowAsJavaScriptException();
    return Napi::Value();
  }
  // A failure leaves its error pending; the finalizer is then not registered.
  Napi::External<Held> handle = Napi::External<Held>::New(env, held, Release);
  if (handle.IsEmpty()) {
    delete held;
    return Napi::Value();
  }
  if (napi_type_tag_object(env, handle, &kTargetTag) != napi_ok) {
    Napi::Error::New(env).ThrowAsJavaScriptException();
    return Napi::Value();
  }
  return handle;
}

AXUIElementRef TargetElementOf(Napi::Value handle) {
  if (handle.IsEmpty() || !handle.IsExternal()) return nullptr;
  Napi::Env env = handle.Env();
  bool tagged = false;
  if (napi_check_object_type_tag(env, handle, &kTargetTag, &tagged) != napi_ok) {
    Napi::Error::New(env).ThrowAsJavaScriptException();
    return nullptr;
  }
  if (!tagged) return nullptr;
  return handle.As<Napi::External<Held>>().Data()->element.get();
}

}  // namespace insertion
