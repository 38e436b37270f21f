// Test builds only: the add-on's calls of these Node-API functions are redirected here by the
// linker (--wrap), so that a test can make one fail through the simulated desktop's failure
// injection. A failing call is made to fail for real, with an argument the host rejects, so the
// host records its own error as it would for any failure.
#include <node_api.h>

#include "sim/failures.h"

extern "C" {

napi_status __real_napi_create_threadsafe_function(
    napi_env env, napi_value func, napi_value async_resource, napi_value async_resource_name,
    size_t max_queue_size, size_t initial_thread_count, void* thread_finalize_data,
    napi_finalize thread_finalize_cb, void* context, napi_threadsafe_function_call_js call_js_cb,
    napi_threadsafe_function* result);
napi_status __real_napi_set_named_property(napi_env env, napi_value object, const char* utf8name,
                                           napi_value value);

napi_status __wrap_napi_create_threadsafe_function(
    napi_env env, napi_value func, napi_value async_resource, napi_value async_resource_name,
    size_t max_queue_size, size_t initial_thread_count, void* thread_finalize_data,
    napi_finalize thread_finalize_cb, void* context, napi_threadsafe_function_call_js call_js_cb,
    napi_threadsafe_function* result) {
  if (sim::TakeInjectedFailure("napi_create_threadsafe_function")) {
    // No result pointer: napi_invalid_arg, before the host creates anything.
    return __real_napi_create_threadsafe_function(
        env, func, async_resource, async_resource_name, max_queue_size, initial_thread_count,
        thread_finalize_data, thread_finalize_cb, context, call_js_cb, nullptr);
  }
  return __real_napi_create_threadsafe_function(
      env, func, async_resource, async_resource_name, max_queue_size, initial_thread_count,
      thread_finalize_data, thread_finalize_cb, context, call_js_cb, result);
}

napi_status __wrap_napi_set_named_property(napi_env env, napi_value object, const char* utf8name,
                                           napi_value value) {
  if (sim::TakeInjectedFailure("napi_set_named_property")) {
    // No value: napi_invalid_arg, and nothing is set.
    return __real_napi_set_named_property(env, object, utf8name, nullptr);
  }
  return __real_napi_set_named_property(env, object, utf8name, value);
}

}  // extern "C"
