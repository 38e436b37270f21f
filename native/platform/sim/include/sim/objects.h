// Ownership accounting of the simulated desktop, for tests. Every object that a create or copy
// operation hands out is counted while it lives; releasing one twice, or passing one to an
// operation after its release, is recorded as a fault.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

// Objects handed out and not yet released (constants and other immortal objects are not counted).
std::size_t LiveObjectCount();
// One line per live object ("AXUIElement pid 7 element 3"), to say what leaked.
std::vector<std::string> LiveObjectDescriptions();

// Objects that the stand-in's frameworks autoreleased on a thread with no autorelease pool in
// place (platform/autorelease_pool.h) since the last reset. They leak, as on macOS, and are
// counted among the live objects until a reset lets them go.
std::size_t AutoreleasedWithoutPoolCount();

// The UTF-16 units that CFStringGetCharacters copied out of strings since the last reset, in
// all: what a reader of a string's range took into its own memory.
std::size_t CopiedStringUnits();

// Double releases, uses after release, unknown or mistyped references, in the order seen.
std::vector<std::string> Faults();
void ClearFaults();

}  // namespace sim
