// Recording the platform calls of the code under test. Callers test Tracing() first, so nothing
// is formatted while recording is off.
#pragma once

#include <string>

namespace sim {

bool Tracing();
void TraceCall(std::string line);

}  // namespace sim
