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
#include <type_traits>

#include "sim/calls.h"
#include "sim/failures.h"

namespace {

constexpr char kLatin1[] = "node_api_create_external_string_latin1";
constexpr char kUtf16[] = "node_api_create_external_string_utf16";

void Trace(const char* name, size_t length, bool copied) {
  sim::TraceOutsideCall(std::string(name) + " " + std::to_string(length) +
                        (copied ? " copied" : " external"));
}

// The stand-in for the host's function of text in `Char` (char: Latin-1, char16_t: UTF-16).
template <typename Char>
napi_status Fake(napi_env env, Char* text, size_t length, napi_finalize finalize, void* hint,
                 napi_value* result, bool* copied) {
  constexpr bool kLatin1Form = std::is_same_v<Char, char>;
  const char* name = kLatin1Form ? kLatin1 : kUtf16;
  using Host = napi_status (*)(napi_env, Char*, size_t, napi_finalize, void*, napi_value*, bool*);
  static const auto host = reinterpret_cast<Host>(dlsym(RTLD_DEFAULT, name));
  if (host == nullptr || sim::TakeInjectedFailure(name)) {
    napi_status status;
    if constexpr (kLatin1Form) {
      status = napi_create_string_latin1(env, text, length, result);
    } else {
      status = napi_create_string_utf16(env, text, length, result);
    }
    if (status != napi_ok) return status;
    if (copied != nullptr) *copied = true;
    Trace(name, length, true);
    if (finalize != nullptr) finalize(env, text, hint);
    return napi_ok;
  }
  napi_status status = host(env, text, length, finalize, hint, result, copied);
  if (status == napi_ok) Trace(name, length, copied != nullptr && *copied);
  return status;
}

}  // namespace

extern "C" void* dictation_test_dlsym(void* handle, const char* name) {
  const bool latin1 = std::strcmp(name, kLatin1) == 0;
  if (!latin1 && std::strcmp(name, kUtf16) != 0) return dlsym(handle, name);
  if (sim::TakeInjectedFailure("dlsym")) return nullptr;
  return latin1 ? reinterpret_cast<void*>(Fake<char>) : reinterpret_cast<void*>(Fake<char16_t>);
}
