// CoreGraphics keyboard events of the simulated desktop. Posting records a snapshot of the event
// (while recording is on) and counts it either way; the application with keyboard focus handles
// the key, at once or, when busy, later (event_handling.cpp). Without the permission to post,
// nothing is.
#include <cstdio>
#include <mutex>

#include "core_foundation/object.h"
#include "core_graphics/post_event_access.h"
#include "instrumentation/call_trace.h"
#include "instrumentation/failure_injection.h"
#include "sim/calls.h"
#include "sim/core_graphics.h"
#include "sim/keyboard_events.h"
#include "text_input/layout_data.h"
#include "world/event_handling.h"

struct __CGEvent : sim::Object {
  __CGEvent(std::size_t serial, CGKeyCode keyCode, bool keyDown, CGEventFlags flags)
      : Object(sim::kTypeCGEvent),
        serial(serial),
        keyCode(keyCode),
        keyDown(keyDown),
        flags(flags) {}
  void DropContents() override { units = std::u16string(); }
  std::string Describe() const override { return "CGEvent " + Label(); }
  std::string Label() const {
    return "#" + std::to_string(serial) + " " + std::to_string(keyCode) +
           (keyDown ? " down" : " up");
  }
  std::size_t serial;
  CGKeyCode keyCode;
  bool keyDown;
  CGEventFlags flags;
  std::u16string units;
};

namespace sim {
namespace {

struct Events {
  std::mutex mutex;
  std::size_t created = 0;
  std::size_t posted = 0;
  std::vector<PostedKeyboardEvent> log;
  CGEventFlags modifiers = 0;  // the HID system's modifier state
};

Events& State() {
  static Events* events = new Events();  // never destroyed: calls may come during exit
  return *events;
}

std::string Hex(CGEventFlags flags) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(flags));
  return text;
}

}  // namespace

std::vector<PostedKeyboardEvent> PostedKeyboardEvents() {
  Events& events = State();
  std::lock_guard<std::mutex> lock(events.mutex);
  return events.log;
}

std::size_t PostedKeyboardEventCount() {
  Events& events = State();
  std::lock_guard<std::mutex> lock(events.mutex);
  return events.posted;
}

std::size_t CreatedKeyboardEventCount() {
  Events& events = State();
  std::lock_guard<std::mutex> lock(events.mutex);
  return events.created;
}

void SetModifierFlags(CGEventFlags flags) {
  Events& events = State();
  std::lock_guard<std::mutex> lock(events.mutex);
  events.modifiers = flags;
}

CGEventFlags ModifierFlags() {
  Events& events = State();
  std::lock_guard<std::mutex> lock(events.mutex);
  return events.modifiers;
}

void ClearKeyboardEvents() {
  Events& events = State();
  std::lock_guard<std::mutex> lock(events.mutex);
  events.created = 0;
  events.posted = 0;
  events.log = {};
}

}  // namespace sim

extern "C" {

CFTypeID CGEventGetTypeID(void) { return sim::kTypeCGEvent; }

CGEventRef CGEventCreateKeyboardEvent(CGEventSourceRef source, CGKeyCode virtualKey, bool keyDown) {
  constexpr char kOperation[] = "CGEventCreateKeyboardEvent";
  if (sim::Tracing()) {
    sim::TraceCall(std::string(kOperation) + " " + std::to_string(virtualKey) +
                   (keyDown ? " down" : " up"));
  }
  // The stand-in makes no event sources, so any source passed in is a fault.
  if (source != nullptr) sim::Lookup(source, kOperation);
  sim::Failure failure;
  if (sim::TakeFailure(kOperation, 0, &failure)) return nullptr;
  std::size_t serial;
  CGEventFlags flags;
  {
    sim::Events& events = sim::State();
    std::lock_guard<std::mutex> lock(events.mutex);
    serial = ++events.created;
    // Without a source of its own the event takes the modifier keys held now, as on macOS.
    flags = sim::kCreatedEventFlags | events.modifiers;
  }
  return sim::Adopt(new __CGEvent(serial, virtualKey, keyDown, flags));
}

void CGEventSetFlags(CGEventRef event, CGEventFlags flags) {
  auto* object = sim::As<__CGEvent>(event, sim::kTypeCGEvent, "CGEventSetFlags");
  if (sim::Tracing()) {
    sim::TraceCall("CGEventSetFlags " + (object != nullptr ? object->Label() : "?") + " " +
                   sim::Hex(flags));
  }
  if (object != nullptr) object->flags = flags;
}

CGEventFlags CGEventGetFlags(CGEventRef event) {
  auto* object = sim::As<__CGEvent>(event, sim::kTypeCGEvent, "CGEventGetFlags");
  return object != nullptr ? object->flags : 0;
}

void CGEventKeyboardSetUnicodeString(CGEventRef event, UniCharCount stringLength,
                                     const UniChar* unicodeString) {
  auto* object = sim::As<__CGEvent>(event, sim::kTypeCGEvent, "CGEventKeyboardSetUnicodeString");
  if (sim::Tracing()) {
    sim::TraceCall("CGEventKeyboardSetUnicodeString " +
                   (object != nullptr ? object->Label() : "?") + " " +
                   std::to_string(stringLength));
  }
  if (object == nullptr) return;
  if (unicodeString == nullptr) stringLength = 0;
  object->units.assign(reinterpret_cast<const char16_t*>(unicodeString), stringLength);
}

void CGEventPost(CGEventTapLocation tap, CGEventRef event) {
  auto* object = sim::As<__CGEvent>(event, sim::kTypeCGEvent, "CGEventPost");
  if (sim::Tracing()) {
    sim::TraceCall("CGEventPost " + std::to_string(tap) + " " +
                   (object != nullptr ? object->Label() : "?"));
  }
  if (object == nullptr) return;
  // Without the permission the event never reaches the stream (post_event_access.cpp).
  if (!sim::PostEventAccess()) return;
  // Before the events mutex: delivery takes the world lock and queues a notification.
  sim::HandlePostedKey({object->keyCode, object->keyDown, object->flags, object->units});
  const bool recording = sim::Recording();
  std::u16string characters;
  if (recording) characters = sim::TypeOnCurrentLayout(object->keyCode, object->flags, nullptr);
  sim::Events& events = sim::State();
  std::lock_guard<std::mutex> lock(events.mutex);
  ++events.posted;
  if (recording) {
    events.log.push_back({object->keyCode, object->keyDown, object->flags, object->units, tap,
                          std::move(characters)});
  }
}

}  // extern "C"
