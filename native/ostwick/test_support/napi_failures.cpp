// Test builds only: the add-on's calls of these Node-API functions are renamed to the ones here
// by the build (a definition of each name, the same on every linker), so that a test can make
// one fail through the simulated desktop's failure injection. A failing call is made to fail for
// real, with an argument the host rejects, so the host records its own error as it would for any
// failure. This file calls the host's own functions, so it undoes the renaming.
#undef napi_create_threadsafe_function
#undef napi_set_named_property

#include <node_api.h>

#include "sim/failures.h"

extern "C" {

napi_status dictation_test_napi_create_threadsafe_function(
    napi_env env, napi_value func, napi_value async_resource, napi_value async_resource_name,
    size_t max_queue_size, size_t initial_thread_count, void* thread_finalize_data,
    napi_finalize thread_finalize_cb, void* context, napi_threadsafe_function_call_js call_js_cb,
    napi_threadsafe_function* result) {
  if (sim::TakeInjectedFailure("napi_create_threadsafe_function")) {
    // No result pointer: napi_invalid_arg, before the host creates anything.
    return napi_create_threadsafe_function(
        env, func, async_resource, async_resource_name, max_queue_size, initial_thread_count,
        thread_finalize_data, thread_finalize_cb, context, call_js_cb, nullptr);
  }
  return napi_create_threadsafe_function(env, func, async_resource, async_resource_name,
                                         max_queue_size, initial_thread_count, thread_finalize_data,
                                         thread_finalize_cb, context, call_js_cb, result);
}

napi_status dictation_test_napi_set_named_property(napi_env env, napi_value object,
                                                   const char* utf8name, napi_value value) {
  if (sim::TakeInjectedFailure("napi_set_named_property")) {
    // No value: napi_invalid_arg, and nothing is set.
    return napi_set_named_property(env, object, utf8name, nullptr);
  }
  return napi_set_named_property(env, object, utf8name, value);
}

}  // extern "C"
