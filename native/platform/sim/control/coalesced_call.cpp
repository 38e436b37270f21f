#include "coalesced_call.h"

namespace simcontrol {

bool CoalescedCall::Start(napi_env env, napi_value callback, const char* name, Run run,
                          Detach detach) {
  napi_value resource;
  if (napi_create_string_utf8(env, name, NAPI_AUTO_LENGTH, &resource) != napi_ok ||
      napi_create_threadsafe_function(env, callback, nullptr, resource, 0, 1, nullptr, nullptr,
                                      this, CallJs, &function_) != napi_ok) {
    function_ = nullptr;
    return false;
  }
  napi_unref_threadsafe_function(env, function_);
  env_ = env;
  run_ = run;
  detach_ = detach;
  napi_add_env_cleanup_hook(env, StopAtCleanup, this);
  return true;
}

void CoalescedCall::Request() {
  if (!pending_.exchange(true)) {
    napi_call_threadsafe_function(function_, nullptr, napi_tsfn_nonblocking);
  }
}

void CoalescedCall::Stop() {
  if (function_ == nullptr) return;
  napi_remove_env_cleanup_hook(env_, StopAtCleanup, this);
  Release();
}

void CoalescedCall::Release() {
  detach_();
  napi_release_threadsafe_function(function_, napi_tsfn_release);
  function_ = nullptr;
  env_ = nullptr;
  pending_.store(false);
}

void CoalescedCall::CallJs(napi_env env, napi_value callback, void* context, void*) {
  if (env == nullptr) return;  // the function is being torn down with its environment
  auto* call = static_cast<CoalescedCall*>(context);
  call->pending_.store(false);
  call->run_(env, callback, call);
}

void CoalescedCall::StopAtCleanup(void* context) {
  auto* call = static_cast<CoalescedCall*>(context);
  if (call->function_ != nullptr) call->Release();
}

}  // namespace simcontrol
