// Test builds only: the add-on's look-up of the host's external string functions is renamed to
// the one here by the build, which hands out stand-ins for them. Each stand-in traces its call
// ("node_api_create_external_string_latin1 <length> external" or "... copied") and passes it to
// the host's own function; told to (failure injection), it answers as a host whose V8 keeps no
// external strings: the string made by copy, the finalizer called at once, "copied". Where the
// host has no such function, the stand-in always answers that way. The look-up itself can be told
// to find nothing ("dlsym"). This file calls the host's own dlsym, so it undoes the renaming.
#undef dlsym

#include <dlfcn.h>
#include <node_api.h>

#include <cstring>
#include <string>

#include "sim/calls.h"
#include "sim/failures.h"

namespace {

constexpr char kLatin1[] = "node_api_create_external_string_latin1";
constexpr char kUtf16[] = "node_api_create_external_string_utf16";

using Latin1 = napi_status (*)(napi_env, char*, size_t, napi_finalize, void*, napi_value*, bool*);
using Utf16 = napi_status (*)(napi_env, char16_t*, size_t, napi_finalize, void*, napi_value*,
                              bool*);

void Trace(const char* name, size_t length, bool copied) {
  sim::TraceOutsideCall(std::string(name) + " " + std::to_string(length) +
                        (copied ? " copied" : " external"));
}

napi_status FakeLatin1(napi_env env, char* text, size_t length, napi_finalize finalize, void* hint,
                       napi_value* result, bool* copied) {
  static const auto host = reinterpret_cast<Latin1>(dlsym(RTLD_DEFAULT, kLatin1));
  if (host == nullptr || sim::TakeInjectedFailure(kLatin1)) {
    napi_status status = napi_create_string_latin1(env, text, length, result);
    if (status != napi_ok) return status;
    if (copied != nullptr) *copied = true;
    Trace(kLatin1, length, true);
    if (finalize != nullptr) finalize(env, text, hint);
    return napi_ok;
  }
  napi_status status = host(env, text, length, finalize, hint, result, copied);
  if (status == napi_ok) Trace(kLatin1, length, copied != nullptr && *copied);
  return status;
}

napi_status FakeUtf16(napi_env env, char16_t* text, size_t length, napi_finalize finalize,
                      void* hint, napi_value* result, bool* copied) {
  static const auto host = reinterpret_cast<Utf16>(dlsym(RTLD_DEFAULT, kUtf16));
  if (host == nullptr || sim::TakeInjectedFailure(kUtf16)) {
    napi_status status = napi_create_string_utf16(env, text, length, result);
    if (status != napi_ok) return status;
    if (copied != nullptr) *copied = true;
    Trace(kUtf16, length, true);
    if (finalize != nullptr) finalize(env, text, hint);
    return napi_ok;
  }
  napi_status status = host(env, text, length, finalize, hint, result, copied);
  if (status == napi_ok) Trace(kUtf16, length, copied != nullptr && *copied);
  return status;
}

}  // namespace

extern "C" void* dictation_test_dlsym(void* handle, const char* name) {
  const bool latin1 = std::strcmp(name, kLatin1) == 0;
  if (!latin1 && std::strcmp(name, kUtf16) != 0) return dlsym(handle, name);
  if (sim::TakeInjectedFailure("dlsym")) return nullptr;
  return latin1 ? reinterpret_cast<void*>(FakeLatin1) : reinterpret_cast<void*>(FakeUtf16);
}
