// An owning holder for CoreFoundation references. What a create or copy call returns is adopted
// once and released exactly once by the holder, on every path, including a value that came back
// together with a failure result.
#pragma once

#include <utility>

#include "platform/core_foundation.h"

namespace platform {

template <typename Ref>
class CfPtr {
 public:
  CfPtr() = default;
  CfPtr(const CfPtr&) = delete;
  CfPtr& operator=(const CfPtr&) = delete;
  CfPtr(CfPtr&& other) noexcept : ref_(other.release()) {}
  CfPtr& operator=(CfPtr&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~CfPtr() { reset(); }

  // Takes over a reference the caller owns (the result of a create or copy call).
  static CfPtr Adopt(Ref ref) {
    CfPtr holder;
    holder.ref_ = ref;
    return holder;
  }

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

  // The address of the empty holder, for a copy call's out parameter.
  Ref* out() {
    reset();
    return &ref_;
  }

  Ref release() { return std::exchange(ref_, nullptr); }

  void reset(Ref ref = nullptr) {
    Ref old = std::exchange(ref_, ref);
    if (old != nullptr) CFRelease(old);
  }

 private:
  Ref ref_ = nullptr;
};

}  // namespace platform
