// Asking whether an operation of the stand-in is to fail on this call.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

struct Failure {
  int32_t result;
  bool withValue;
};

// Consumes one call of `operation` (for the attribute copy, of `attribute`); true when this call
// is to fail, with what to fail. `defaultResult` applies when the injection named none.
bool TakeFailure(std::string_view operation, int32_t defaultResult, Failure* failure,
                 std::u16string_view attribute = {});

}  // namespace sim
