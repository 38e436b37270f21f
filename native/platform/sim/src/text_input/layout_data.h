// The simulated desktop's "uchr" data: a model of our own, not Apple's resource format, that only
// its UCKeyTranslate reads. Code under test treats it as opaque, as it must treat the real data.
#pragma once

#include <cstdint>

#include "text_input/layout_tables.h"

namespace sim {

struct LayoutData {
  uint32_t magic;  // kLayoutDataMagic
  uint32_t index;  // into LayoutTables()
};

constexpr uint32_t kLayoutDataMagic = 0x75636872;  // "uchr"

// The layout the data describes, or null when it is no layout data of the stand-in.
const LayoutTable* LayoutOfData(const void* data);

}  // namespace sim
