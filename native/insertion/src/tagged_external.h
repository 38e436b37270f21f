// External values that own native data and carry this add-on's tag (napi_type_tag_object), so
// that a function given one back can tell it from any other external before it reads the data.
#pragma once

#include <napi.h>

namespace insertion {

// An external that owns `data` (taken even on failure): `finalize` releases it when the value is
// collected. Empty, with an error pending, when a Node-API call fails.
template <typename T>
Napi::Value NewTaggedExternal(Napi::Env env, T* data, const napi_type_tag& tag,
                              void (*finalize)(Napi::Env, T*)) {
  // A failure leaves its error pending; the finalizer is then not registered.
  Napi::External<T> handle = Napi::External<T>::New(env, data, finalize);
  if (handle.IsEmpty()) {
    finalize(env, data);
    return Napi::Value();
  }
  if (napi_type_tag_object(env, handle, &tag) != napi_ok) {
    Napi::Error::New(env).ThrowAsJavaScriptException();
    return Napi::Value();
  }
  return handle;
}

// The data of an external made by NewTaggedExternal with this tag; null for any other value.
// Throws only when a Node-API call fails (the result is then null).
template <typename T>
T* TaggedExternalData(Napi::Value value, const napi_type_tag& tag) {
  if (value.IsEmpty() || !value.IsExternal()) return nullptr;
  bool tagged = false;
  if (napi_check_object_type_tag(value.Env(), value, &tag, &tagged) != napi_ok) {
    Napi::Error::New(value.Env()).ThrowAsJavaScriptException();
    return nullptr;
  }
  return tagged ? value.As<Napi::External<T>>().Data() : nullptr;
}

}  // namespace insertion
