// The insertion benchmark's floor: what any implementation of insertText must ask of the platform
// for one insertion, made by C++ alone with no decisions, and timed in C++. Everything that does
// not depend on the desktop (the events to post, the pasteboard item to write) is made before
// the clock starts.
//  - plan({ kind, text, strokes }) makes one such insertion: kind "accessibility", "paste",
//    "keys", "auto" (the accessibility write after the input method is asked about) or
//    "auto-ignored" (that write, shown unchanged, then the paste); strokes are the key downs to
//    post, { keyCode, flags, units }, each with its key up (the paste's Command-V, the keys);
//  - insert(plan): seconds spent making it once.
#include <napi.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "platform/core_graphics.h"
#include "platform/pasteboard.h"
#include "platform/secure_event_input.h"
#include "platform/text_input_sources.h"

namespace {

namespace pb = platform::pasteboard;
using platform::CfPtr;
using Clock = std::chrono::steady_clock;

// The messaging timeout the add-on gives the elements it asks.
constexpr float kTimeoutSeconds = 0.25f;

enum class Kind { kAccessibility, kPaste, kKeys, kAuto, kAutoIgnored };

struct Stroke {
  CGKeyCode keyCode;
  CGEventFlags flags;
  std::u16string units;
};

struct Plan {
  Kind kind = Kind::kAccessibility;
  std::u16string text;
  std::vector<Stroke> strokes;
  bool layout = false;  // a stroke's key depends on the current layout, which is asked once
  pb::Item marked;      // the transcript as the paste writes it
};

// What the element shows: its selection and the length of its text.
struct Seen {
  CFRange range = {0, 0};
  CFIndex length = 0;
};

CfPtr<CFTypeRef> Copy(AXUIElementRef element, CFStringRef attribute) {
  CfPtr<CFTypeRef> value;
  AXUIElementCopyAttributeValue(element, attribute, value.out());
  return value;
}

// The element with keyboard focus (the system-wide element's focused application, asked to
// expose its tree as Electron's need, and its focused element), with what the result must be
// able to refuse: no Accessibility, a password field, secure input held.
CfPtr<AXUIElementRef> LookUp() {
  AXIsProcessTrusted();
  CfPtr<CFTypeRef> application;
  {
    auto systemWide = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateSystemWide());
    application = Copy(systemWide.get(), CFSTR("AXFocusedApplication"));
  }
  auto app = static_cast<AXUIElementRef>(application.get());
  pid_t pid = 0;
  AXUIElementGetPid(app, &pid);
  AXUIElementSetMessagingTimeout(app, kTimeoutSeconds);
  AXUIElementSetAttributeValue(app, CFSTR("AXManualAccessibility"), kCFBooleanTrue);
  CfPtr<CFTypeRef> focused = Copy(app, CFSTR("AXFocusedUIElement"));
  auto element = CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(focused.release()));
  AXUIElementSetMessagingTimeout(element.get(), kTimeoutSeconds);
  Copy(element.get(), CFSTR("AXSubrole"));
  IsSecureEventInputEnabled();
  return element;
}

// The selection and the text, read: the range's value, and the text's length and, once
// inserted, its units where the transcript should be.
Seen Read(AXUIElementRef element, std::u16string* at = nullptr) {
  Seen seen;
  CfPtr<CFTypeRef> range = Copy(element, CFSTR("AXSelectedTextRange"));
  AXValueGetValue(static_cast<AXValueRef>(range.get()), kAXValueTypeCFRange, &seen.range);
  CfPtr<CFTypeRef> value = Copy(element, CFSTR("AXValue"));
  auto string = static_cast<CFStringRef>(value.get());
  seen.length = CFStringGetLength(string);
  if (at != nullptr) {
    CFRange where = {seen.range.location - static_cast<CFIndex>(at->size()),
                     static_cast<CFIndex>(at->size())};
    CFStringGetCharacters(string, where, reinterpret_cast<UniChar*>(&(*at)[0]));
  }
  return seen;
}

void ReadBack(AXUIElementRef element, const std::u16string& text) {
  std::u16string at(text.size(), u'\0');
  Read(element, &at);
}

void WriteSelectedText(AXUIElementRef element, const std::u16string& text) {
  Boolean settable = false;
  AXUIElementIsAttributeSettable(element, CFSTR("AXSelectedText"), &settable);
  auto string = CfPtr<CFStringRef>::Adopt(CFStringCreateWithCharacters(
      kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
      static_cast<CFIndex>(text.size())));
  AXUIElementSetAttributeValue(element, CFSTR("AXSelectedText"), string.get());
}

void AskLayout() { CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardLayoutInputSource()); }

void AskInputMethod() {
  auto source = CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardInputSource());
  TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceType);
}

void PostStrokes(const std::vector<Stroke>& strokes) {
  for (const Stroke& stroke : strokes) {
    CGEventRef down = CGEventCreateKeyboardEvent(nullptr, stroke.keyCode, true);
    CGEventRef up = CGEventCreateKeyboardEvent(nullptr, stroke.keyCode, false);
    CGEventSetFlags(down, stroke.flags);
    CGEventSetFlags(up, stroke.flags);
    if (!stroke.units.empty()) {
      const auto* units = reinterpret_cast<const UniChar*>(stroke.units.data());
      CGEventKeyboardSetUnicodeString(down, stroke.units.size(), units);
      CGEventKeyboardSetUnicodeString(up, stroke.units.size(), units);
    }
    CGEventPost(kCGHIDEventTap, down);
    CGEventPost(kCGHIDEventTap, up);
    CFRelease(down);
    CFRelease(up);
  }
}

// The user's pasteboard kept, the marked transcript written alone, Command-V, the read-back, and
// the user's pasteboard back while the change count is still the transcript's.
void Paste(const Plan& plan, AXUIElementRef element) {
  CGPreflightPostEventAccess();
  pb::Contents saved = pb::Snapshot();
  std::int64_t written = 0;
  pb::WriteItem(plan.marked, &written);
  AskLayout();
  PostStrokes(plan.strokes);
  ReadBack(element, plan.text);
  std::int64_t restored = 0;
  if (pb::ChangeCount() == written) pb::Restore(saved, &restored);
}

void Insert(const Plan& plan) {
  CfPtr<AXUIElementRef> element = LookUp();
  if (plan.kind == Kind::kAuto || plan.kind == Kind::kAutoIgnored) AskInputMethod();
  Read(element.get());
  switch (plan.kind) {
    case Kind::kAccessibility:
    case Kind::kAuto:
      WriteSelectedText(element.get(), plan.text);
      ReadBack(element.get(), plan.text);
      break;
    case Kind::kAutoIgnored:
      WriteSelectedText(element.get(), plan.text);
      Read(element.get());  // as it was: the write was ignored
      Paste(plan, element.get());
      break;
    case Kind::kPaste:
      Paste(plan, element.get());
      break;
    case Kind::kKeys:
      CGPreflightPostEventAccess();
      if (plan.layout) AskLayout();
      PostStrokes(plan.strokes);
      ReadBack(element.get(), plan.text);
      break;
  }
}

bool KindOf(const std::string& name, Kind* kind) {
  const std::pair<const char*, Kind> kinds[] = {
      {"accessibility", Kind::kAccessibility},
      {"paste", Kind::kPaste},
      {"keys", Kind::kKeys},
      {"auto", Kind::kAuto},
      {"auto-ignored", Kind::kAutoIgnored},
  };
  for (const auto& [each, value] : kinds) {
    if (name == each) {
      *kind = value;
      return true;
    }
  }
  return false;
}

Napi::Value MakePlan(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Object options =
      info.Length() > 0 && info[0].IsObject() ? info[0].As<Napi::Object>() : Napi::Object::New(env);
  auto plan = std::make_unique<Plan>();
  Napi::Value kind = options.Get("kind");
  Napi::Value text = options.Get("text");
  Napi::Value strokes = options.Get("strokes");
  if (!kind.IsString() || !KindOf(kind.As<Napi::String>().Utf8Value(), &plan->kind) ||
      !text.IsString() || !strokes.IsArray()) {
    Napi::TypeError::New(env, "plan({ kind, text, strokes })").ThrowAsJavaScriptException();
    return Napi::Value();
  }
  plan->text = text.As<Napi::String>().Utf16Value();
  std::string utf8 = text.As<Napi::String>().Utf8Value();
  plan->marked.push_back({"public.utf8-plain-text", {utf8.begin(), utf8.end()}});
  for (const char* marker : {"org.nspasteboard.TransientType", "org.nspasteboard.ConcealedType",
                             "org.nspasteboard.AutoGeneratedType"}) {
    plan->marked.push_back({marker, {}});
  }
  auto list = strokes.As<Napi::Array>();
  for (uint32_t i = 0; i < list.Length(); ++i) {
    Napi::Object stroke = list.Get(i).As<Napi::Object>();
    plan->strokes.push_back(
        {static_cast<CGKeyCode>(stroke.Get("keyCode").As<Napi::Number>().Uint32Value()),
         static_cast<CGEventFlags>(stroke.Get("flags").As<Napi::Number>().Int64Value()),
         stroke.Get("units").As<Napi::String>().Utf16Value()});
    if (plan->strokes.back().keyCode != 0) plan->layout = true;
  }
  return Napi::External<Plan>::New(env, plan.release(), [](Napi::Env, Plan* done) { delete done; });
}

Napi::Value InsertOnce(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsExternal()) {
    Napi::TypeError::New(env, "insert(plan)").ThrowAsJavaScriptException();
    return Napi::Value();
  }
  const Plan& plan = *info[0].As<Napi::External<Plan>>().Data();
  Clock::time_point begin = Clock::now();
  Insert(plan);
  return Napi::Number::New(env, std::chrono::duration<double>(Clock::now() - begin).count());
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  exports.Set("plan", Napi::Function::New(env, MakePlan));
  exports.Set("insert", Napi::Function::New(env, InsertOnce));
  return exports;
}

}  // namespace

NODE_API_MODULE(insertion_baseline, Init)
