// JavaScript strings from text in the forms the add-on keeps it: UTF-8, Latin-1 bytes or UTF-16
// units. Large texts go to V8 as external strings where the host offers them, so that V8 copies
// nothing: the string's storage is the platform string's own, or else the one copy the add-on
// makes.
#pragma once

#include <node_api.h>

#include <cstddef>

#include "core/element_value.h"
#include "platform/core_foundation.h"

namespace ostwick {

enum class TextForm { kUtf8, kLatin1, kUtf16 };

// The form an element's text is kept in.
inline TextForm FormOf(const core::ElementText& text) {
  return text.form() == core::ElementText::Form::kLatin1 ? TextForm::kLatin1 : TextForm::kUtf16;
}

// Runs on the JavaScript thread of `env`. `text` holds `length` bytes (UTF-8, Latin-1) or units
// (UTF-16), borrowed: the caller's storage may go once this returns.
napi_status MakeJsString(napi_env env, TextForm form, const void* text, std::size_t length,
                         napi_value* result);

// The same for text inside `block`, a block of the C heap that the caller owns, with the text's
// length (as passed here) in the std::size_t right before the text, so that the string's
// finalizer knows what it gives back. On napi_ok with `*adopted` set, the string owns the block
// and frees it with std::free when V8 lets the string go (which may have happened already);
// otherwise the block stays the caller's.
napi_status MakeJsStringAdopting(napi_env env, TextForm form, void* block, const void* text,
                                 std::size_t length, napi_value* result, bool* adopted);

// The same for text in the storage of `string`, an immutable platform string (ElementText::Keep)
// whose reference the caller owns. On napi_ok with `*taken` set, the JavaScript string has taken
// the reference over and releases it when V8 lets the string go (which may have happened
// already); otherwise the reference stays the caller's, and the string holds a copy.
napi_status MakeJsStringKeeping(napi_env env, TextForm form, CFTypeRef string, const void* text,
                                std::size_t length, napi_value* result, bool* taken);

// Whether a text of `length` bytes (Latin-1) or units (UTF-16) is large enough to keep in its
// platform string rather than copy: from the size where V8 would rather take it as an external
// string, whether or not this host offers those.
bool WorthKeeping(TextForm form, std::size_t length);

// Keeps `text` in its platform string (ElementText::Keep) when it is worth keeping; false for a
// text that is to be copied instead.
inline bool KeepIfWorth(core::ElementText& text) {
  return WorthKeeping(FormOf(text), text.length()) && text.Keep();
}

}  // namespace ostwick
