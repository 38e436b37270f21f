#include "target_handle.h"

#include <new>
#include <utility>

#include "tagged_external.h"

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
  return NewTaggedExternal(env, held, kTargetTag, Release);
}

AXUIElementRef TargetElementOf(Napi::Value handle) {
  Held* held = TaggedExternalData<Held>(handle, kTargetTag);
  return held != nullptr ? held->element.get() : nullptr;
}

}  // namespace insertion
