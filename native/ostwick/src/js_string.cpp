#include "js_string.h"

#include <dlfcn.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ostwick {
namespace {

// From this size of its storage, a string that V8 makes by copy goes to its large object space,
// which costs several times as much per byte; an external string costs the same at any size, and
// is slower below it. The events benchmark (bench/ostwick_events) measures both sides of the step.
constexpr std::size_t kExternalMinBytes = 128 * 1024;

// The host's external string functions (Node-API 10: Node.js 18.18, 20.4, 22 and later, and
// Electron). The add-on declares Node-API 8 and so does not link them: they are looked up in the
// host process, where the add-on's other Node-API calls resolve too, and may be missing.
using ExternalLatin1 = napi_status (*)(napi_env, char*, std::size_t, napi_finalize, void*,
                                       napi_value*, bool*);
using ExternalUtf16 = napi_status (*)(napi_env, char16_t*, std::size_t, napi_finalize, void*,
                                      napi_value*, bool*);

struct ExternalStrings {
  ExternalLatin1 latin1 = nullptr;
  ExternalUtf16 utf16 = nullptr;
};

const ExternalStrings& HostExternalStrings() {
  static const ExternalStrings functions = [] {
    ExternalStrings found;
    found.latin1 = reinterpret_cast<ExternalLatin1>(
        dlsym(RTLD_DEFAULT, "node_api_create_external_string_latin1"));
    found.utf16 = reinterpret_cast<ExternalUtf16>(
        dlsym(RTLD_DEFAULT, "node_api_create_external_string_utf16"));
    return found;
  }();
  return functions;
}

// Set once the host has answered that it copied an external string's text (a V8 with its memory
// sandbox keeps no external strings, as in Electron): from then on the copy of our own is waste.
std::atomic<bool> g_hostCopiesExternalStrings{false};

std::size_t StorageBytes(TextForm form, std::size_t length) {
  return form == TextForm::kUtf16 ? length * sizeof(char16_t) : length;
}

// The length stored right before a block's text.
std::size_t LengthBefore(const void* text) {
  std::size_t length;
  std::memcpy(&length, static_cast<const char*>(text) - sizeof(length), sizeof(length));
  return length;
}

// Run on the JavaScript thread when V8 lets an external string go, or at once when the host
// copied its text. The collector counts what external strings hold only as it is told.
template <TextForm kForm>
void FreeBlock(napi_env env, void* text, void* block) {
  int64_t ignored;
  napi_adjust_external_memory(env, -static_cast<int64_t>(StorageBytes(kForm, LengthBefore(text))),
                              &ignored);
  std::free(block);
}

// A kept platform string's whole storage, counted for the collector, which is the same when the
// string goes as when it came: the string is immutable.
int64_t KeptBytes(TextForm form, CFTypeRef string) {
  return static_cast<int64_t>(StorageBytes(
      form, static_cast<std::size_t>(CFStringGetLength(static_cast<CFStringRef>(string)))));
}

// Run as FreeBlock is, for a kept platform string; `string` is its reference.
template <TextForm kForm>
void ReleaseKept(napi_env env, void* /*text*/, void* string) {
  int64_t ignored;
  napi_adjust_external_memory(env, -KeptBytes(kForm, string), &ignored);
  CFRelease(string);
}

bool WorthExternal(TextForm form, std::size_t length) {
  return WorthKeeping(form, length) && !g_hostCopiesExternalStrings.load(std::memory_order_relaxed);
}

// Hands `text` to V8 as an external string whose finalizer, `finalize` with `hint`, gives back
// what holds it and takes the `bytes` counted here off again. True when the string took it
// over (its finalizer may have run already); false when the host has no such function or
// refused, and nothing was taken over.
bool MakeExternal(napi_env env, TextForm form, const void* text, std::size_t length, int64_t bytes,
                  napi_finalize finalize, void* hint, napi_value* result) {
  const ExternalStrings& host = HostExternalStrings();
  if (form == TextForm::kLatin1 ? host.latin1 == nullptr : host.utf16 == nullptr) return false;
  // V8 only reads an external string's storage.
  void* storage = const_cast<void*>(text);
  int64_t ignored;
  // Counted before the call, as the host may call the finalizer before it returns.
  napi_adjust_external_memory(env, bytes, &ignored);
  bool copied = false;
  napi_status status =
      form == TextForm::kLatin1
          ? host.latin1(env, static_cast<char*>(storage), length, finalize, hint, result, &copied)
          : host.utf16(env, static_cast<char16_t*>(storage), length, finalize, hint, result,
                       &copied);
  if (status != napi_ok) {
    napi_adjust_external_memory(env, -bytes, &ignored);
    return false;
  }
  if (copied) g_hostCopiesExternalStrings.store(true, std::memory_order_relaxed);
  return true;
}

// V8 copies the text into a string of its own heap.
napi_status MakeByCopy(napi_env env, TextForm form, const void* text, std::size_t length,
                       napi_value* result) {
  switch (form) {
    case TextForm::kLatin1:
      return napi_create_string_latin1(env, static_cast<const char*>(text), length, result);
    case TextForm::kUtf16:
      return napi_create_string_utf16(env, static_cast<const char16_t*>(text), length, result);
    case TextForm::kUtf8:
      break;
  }
  return napi_create_string_utf8(env, static_cast<const char*>(text), length, result);
}

}  // namespace

napi_status MakeJsString(napi_env env, TextForm form, const void* text, std::size_t length,
                         napi_value* result) {
  if (WorthExternal(form, length)) {
    // The length, then the text: the block the string's finalizer reads.
    const std::size_t bytes = StorageBytes(form, length);
    if (auto* block = static_cast<char*>(std::malloc(sizeof(length) + bytes))) {
      std::memcpy(block, &length, sizeof(length));
      std::memcpy(block + sizeof(length), text, bytes);
      bool adopted = false;
      napi_status status =
          MakeJsStringAdopting(env, form, block, block + sizeof(length), length, result, &adopted);
      if (!adopted) std::free(block);
      return status;
    }
  }
  return MakeByCopy(env, form, text, length, result);
}

napi_status MakeJsStringAdopting(napi_env env, TextForm form, void* block, const void* text,
                                 std::size_t length, napi_value* result, bool* adopted) {
  *adopted = WorthExternal(form, length) &&
             MakeExternal(env, form, text, length, static_cast<int64_t>(StorageBytes(form, length)),
                          form == TextForm::kLatin1 ? FreeBlock<TextForm::kLatin1>
                                                    : FreeBlock<TextForm::kUtf16>,
                          block, result);
  return *adopted ? napi_ok : MakeByCopy(env, form, text, length, result);
}

napi_status MakeJsStringKeeping(napi_env env, TextForm form, CFTypeRef string, const void* text,
                                std::size_t length, napi_value* result, bool* taken) {
  *taken = WorthExternal(form, length) &&
           MakeExternal(env, form, text, length, KeptBytes(form, string),
                        form == TextForm::kLatin1 ? ReleaseKept<TextForm::kLatin1>
                                                  : ReleaseKept<TextForm::kUtf16>,
                        const_cast<void*>(string), result);
  return *taken ? napi_ok : MakeByCopy(env, form, text, length, result);
}

bool WorthKeeping(TextForm form, std::size_t length) {
  return form != TextForm::kUtf8 && StorageBytes(form, length) >= kExternalMinBytes &&
         length <= static_cast<std::size_t>(INT_MAX);
}

}  // namespace ostwick
