// CFData of the simulated desktop: its bytes stay put while it lives, as CFDataGetBytePtr
// promises.
#include "core_foundation/cf_data.h"

extern "C" {

CFTypeID CFDataGetTypeID(void) { return sim::kTypeData; }

CFIndex CFDataGetLength(CFDataRef theData) {
  auto* data = sim::As<__CFData>(theData, sim::kTypeData, "CFDataGetLength");
  return data != nullptr ? static_cast<CFIndex>(data->bytes.size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef theData) {
  auto* data = sim::As<__CFData>(theData, sim::kTypeData, "CFDataGetBytePtr");
  return data != nullptr ? data->bytes.data() : nullptr;
}

}  // extern "C"
