// Test builds only: the add-on's calls of these Node-API functions are renamed to the ones here
// by the build (a definition of each name, the same on every linker), so that a test can hold one
// on its way (sim/held_calls.h) or make it fail through the simulated desktop's failure injection.
// A failing call is made to fail for real, with an argument the host rejects, so the host records
// its own error as it would for any failure. This file calls the host's own functions, so it
// undoes the renaming.
#undef napi_create_threadsafe_function
#undef napi_set_named_property
#undef napi_typeof
#undef napi_get_value_string_utf16

#include <node_api.h>

#include "sim/failures.h"
#include "sim/held_calls.h"

namespace {

// Waits while the call is held, then tells whether it is to fail.
bool Fails(const char* operation) {
  sim::WaitIfHeld(operation);
  return sim::TakeInjectedFailure(operation);
}

}  // namespace

extern "C" {

napi_status dictation_test_napi_create_threadsafe_function(
    napi_env env, napi_value func, napi_value async_resource, napi_value async_resource_name,
    size_t max_queue_size, size_t initial_thread_count, void* thread_finalize_data,
    napi_finalize thread_finalize_cb, void* context, napi_threadsafe_function_call_js call_js_cb,
    napi_threadsafe_function* result) {
  // No result pointer: napi_invalid_arg, before the host creates anything.
  return napi_create_threadsafe_function(
      env, func, async_resource, async_resource_name, max_queue_size, initial_thread_count,
      thread_finalize_data, thread_finalize_cb, context, call_js_cb,
      Fails("napi_create_threadsafe_function") ? nullptr : result);
}

napi_status dictation_test_napi_set_named_property(napi_env env, napi_value object,
                                                   const char* utf8name, napi_value value) {
  // No value: napi_invalid_arg, and nothing is set.
  return napi_set_named_property(env, object, utf8name,
                                 Fails("napi_set_named_property") ? nullptr : value);
}

napi_status dictation_test_napi_typeof(napi_env env, napi_value value, napi_valuetype* result) {
  // No result pointer: napi_invalid_arg.
  return napi_typeof(env, value, Fails("napi_typeof") ? nullptr : result);
}

napi_status dictation_test_napi_get_value_string_utf16(napi_env env, napi_value value,
                                                       char16_t* buf, size_t bufsize,
                                                       size_t* result) {
  // Neither a buffer nor a length to fill: napi_invalid_arg, and nothing is read.
  if (Fails("napi_get_value_string_utf16")) {
    return napi_get_value_string_utf16(env, value, nullptr, 0, nullptr);
  }
  return napi_get_value_string_utf16(env, value, buf, bufsize, result);
}

}  // extern "C"
