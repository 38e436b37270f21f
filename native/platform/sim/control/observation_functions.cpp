// What the code under test did: keyboard events, traced calls, observers, activation requests,
// live objects and faults.
#include "arguments.h"
#include "functions.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/keyboard_events.h"
#include "sim/objects.h"
#include "unit_string.h"

namespace simcontrol {
namespace {

Napi::Array Strings(Napi::Env env, const std::vector<std::string>& lines) {
  Napi::Array array = Napi::Array::New(env, lines.size());
  for (uint32_t i = 0; i < lines.size(); ++i) array.Set(i, Napi::String::New(env, lines[i]));
  return array;
}

}  // namespace

Napi::Value ActivationRequests(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::vector<sim::ActivationRequest> requests = sim::ActivationRequests();
  Napi::Array array = Napi::Array::New(env, requests.size());
  for (uint32_t i = 0; i < requests.size(); ++i) {
    Napi::Object request = Napi::Object::New(env);
    request.Set("pid", Napi::Number::New(env, requests[i].pid));
    request.Set("options", Napi::Number::New(env, static_cast<double>(requests[i].options)));
    array.Set(i, request);
  }
  return array;
}

Napi::Value KeyboardEvents(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::vector<sim::PostedKeyboardEvent> events = sim::PostedKeyboardEvents();
  Napi::Array array = Napi::Array::New(env, events.size());
  for (uint32_t i = 0; i < events.size(); ++i) {
    const sim::PostedKeyboardEvent& posted = events[i];
    Napi::Object event = Napi::Object::New(env);
    event.Set("keyCode", Napi::Number::New(env, posted.keyCode));
    event.Set("keyDown", Napi::Boolean::New(env, posted.keyDown));
    event.Set("flags", Napi::Number::New(env, static_cast<double>(posted.flags)));
    Napi::Array units = Napi::Array::New(env, posted.units.size());
    for (uint32_t k = 0; k < posted.units.size(); ++k) {
      units.Set(k, Napi::Number::New(env, posted.units[k]));
    }
    event.Set("units", units);
    // Unit for unit: a chunk may hold a lone surrogate, which the text must show as it is.
    Napi::Value text = UnitString(env, posted.units, "keyboardEvents");
    if (text.IsEmpty()) return Napi::Value();
    event.Set("text", text);
    event.Set("tap", Napi::Number::New(env, posted.tap));
    Napi::Value characters = UnitString(env, posted.characters, "keyboardEvents");
    if (characters.IsEmpty()) return Napi::Value();
    event.Set("characters", characters);
    array.Set(i, event);
  }
  return array;
}

Napi::Value CreatedEventCount(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), static_cast<double>(sim::CreatedKeyboardEventCount()));
}

Napi::Value PostedEventCount(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), static_cast<double>(sim::PostedKeyboardEventCount()));
}

Napi::Value PendingEventCount(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), static_cast<double>(sim::PendingKeyboardEventCount()));
}

Napi::Value ClearKeyboardEvents(const Napi::CallbackInfo& info) {
  sim::ClearKeyboardEvents();
  return info.Env().Undefined();
}

Napi::Value SetRecording(const Napi::CallbackInfo& info) {
  bool record;
  if (!ReadBoolean(info.Env(), Argument(info, 0), "setRecording: record", &record)) {
    return Napi::Value();
  }
  sim::SetRecording(record);
  return info.Env().Undefined();
}

Napi::Value Calls(const Napi::CallbackInfo& info) { return Strings(info.Env(), sim::Calls()); }

Napi::Value MessagingWaits(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::vector<sim::MessagingWait> waits = sim::MessagingWaits();
  Napi::Array array = Napi::Array::New(env, waits.size());
  for (uint32_t i = 0; i < waits.size(); ++i) {
    Napi::Object wait = Napi::Object::New(env);
    wait.Set("call", Napi::String::New(env, waits[i].call));
    wait.Set("seconds", Napi::Number::New(env, waits[i].seconds));
    array.Set(i, wait);
  }
  return array;
}

Napi::Value MessagingClock(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), sim::MessagingClock());
}

Napi::Value ClearCalls(const Napi::CallbackInfo& info) {
  sim::ClearCalls();
  return info.Env().Undefined();
}

Napi::Value Observers(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::vector<sim::ObserverInfo> observers = sim::Observers();
  Napi::Array array = Napi::Array::New(env, observers.size());
  for (uint32_t i = 0; i < observers.size(); ++i) {
    Napi::Object observer = Napi::Object::New(env);
    observer.Set("pid", Napi::Number::New(env, observers[i].pid));
    observer.Set("scheduled", Strings(env, observers[i].scheduledModes));
    const auto& registrations = observers[i].registrations;
    Napi::Array list = Napi::Array::New(env, registrations.size());
    for (uint32_t k = 0; k < registrations.size(); ++k) {
      Napi::Object registration = Napi::Object::New(env);
      registration.Set("element", Napi::Number::New(env, registrations[k].element));
      registration.Set("name", Napi::String::New(env, registrations[k].name));
      list.Set(k, registration);
    }
    observer.Set("registrations", list);
    array.Set(i, observer);
  }
  return array;
}

Napi::Value ActivationObserverCount(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), static_cast<double>(sim::ActivationObserverCount()));
}

Napi::Value LiveObjects(const Napi::CallbackInfo& info) {
  return Strings(info.Env(), sim::LiveObjectDescriptions());
}

Napi::Value Faults(const Napi::CallbackInfo& info) { return Strings(info.Env(), sim::Faults()); }

}  // namespace simcontrol
