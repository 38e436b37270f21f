// CFData of the simulated desktop, for the parts of the stand-in that hand data out.
#pragma once

#include <string>
#include <vector>

#include "core_foundation/object.h"
#include "sim/core_foundation.h"

struct __CFData : sim::Object {
  explicit __CFData(std::vector<UInt8> bytes) : Object(sim::kTypeData), bytes(std::move(bytes)) {}
  void DropContents() override { bytes = {}; }
  std::string Describe() const override {
    return "CFData of " + std::to_string(bytes.size()) + " bytes";
  }
  std::vector<UInt8> bytes;
};
