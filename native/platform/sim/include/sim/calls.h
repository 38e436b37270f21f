// The trace of platform calls made by the code under test, and the recording switch that also
// governs the keyboard event log.
#pragma once

#include <string>
#include <vector>

namespace sim {

// One line per call since the last clear, e.g. "AXObserverCreate 7",
// "AXUIElementCopyAttributeValue 7/app AXFocusedUIElement", "CFRelease AXUIElement 7/3".
std::vector<std::string> Calls();
void ClearCalls();

// For code outside the stand-in whose calls the tests follow too, such as the add-on's test
// build around the host's external strings: adds `line` to the trace while recording is on.
void TraceOutsideCall(std::string line);

// With recording off, calls are not traced and posted events are counted but not kept, so a long
// run holds no memory per event.
void SetRecording(bool record);
bool Recording();

}  // namespace sim
