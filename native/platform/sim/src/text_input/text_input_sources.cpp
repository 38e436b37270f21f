// The text input sources of the simulated desktop: the current keyboard layout and the input
// mode of an input method in use, as input sources, their properties, and the keyboard type. As
// HIToolbox documents (Text Input Source Services Reference, TextInputSources.h):
// - TISCopyCurrentKeyboardInputSource gives the input source that types now: the input mode of
//   the input method that the focused document uses (an application's own, here), else the
//   keyboard layout; TISCopyCurrentKeyboardLayoutInputSource gives the layout in either case,
//   the one an input method types its keys with. Each hands out a reference the caller releases;
// - TISGetInputSourceProperty gets (does not copy) a property owned by the source: its input
//   source ID, its localized name, its type (kTISPropertyInputSourceType), a layout's "uchr" data
//   as a CFData; null for a key it does not have, as an input mode has no "uchr" data.
// Each layout's property values live for the whole process here, so their addresses stay the same
// from one copy of the source to the next.
#include <mutex>
#include <vector>

#include "core_foundation/cf_data.h"
#include "core_foundation/cf_values.h"
#include "instrumentation/call_trace.h"
#include "instrumentation/failure_injection.h"
#include "platform/modifier_key_state.h"
#include "sim/keyboard_layout.h"
#include "sim/text_input_sources.h"
#include "text_input/input_methods.h"
#include "text_input/layout_data.h"
#include "world/input_method_composition.h"

struct __TISInputSource : sim::Object {
  __TISInputSource(std::size_t layout, int inputMethod)
      : Object(sim::kTypeTISInputSource), layout(layout), inputMethod(inputMethod) {}
  std::string Describe() const override {
    return "TISInputSource " +
           (inputMethod < 0 ? std::to_string(layout) : "mode " + std::to_string(inputMethod));
  }
  std::size_t layout;
  int inputMethod;  // -1: the source is the layout; else an input mode, into InputMethodTables()
};

namespace sim {
namespace {

struct LayoutProperties {
  CFStringRef inputSourceId;
  CFStringRef localizedName;
  CFDataRef data;
};

struct ModeProperties {
  CFStringRef inputSourceId;
  CFStringRef localizedName;
};

struct Sources {
  std::mutex mutex;
  std::size_t current = 0;  // into LayoutTables()
  std::vector<LayoutProperties> properties;
  std::vector<ModeProperties> modes;  // as InputMethodTables()
};

CFStringRef ImmortalString(const char16_t* text) {
  auto* string = new __CFString(std::u16string_view(text));
  RegisterImmortal(string);
  return string;
}

// Never destroyed: calls may come during exit. The property values are made once, immortal.
Sources& State() {
  static Sources* sources = [] {
    auto* made = new Sources();
    std::size_t count;
    const LayoutTable* const* tables = LayoutTables(&count);
    for (std::size_t i = 0; i < count; ++i) {
      LayoutData header{kLayoutDataMagic, static_cast<uint32_t>(i)};
      const auto* bytes = reinterpret_cast<const UInt8*>(&header);
      auto* data = new __CFData(std::vector<UInt8>(bytes, bytes + sizeof header));
      RegisterImmortal(data);
      made->properties.push_back({ImmortalString(tables[i]->inputSourceId),
                                  ImmortalString(tables[i]->localizedName), data});
    }
    const InputMethodTable* methods = InputMethodTables(&count);
    for (std::size_t i = 0; i < count; ++i) {
      made->modes.push_back(
          {ImmortalString(methods[i].inputSourceId), ImmortalString(methods[i].localizedName)});
    }
    return made;
  }();
  return *sources;
}

bool SameText(CFStringRef a, CFStringRef b) {
  auto* left = As<__CFString>(a, kTypeString, "TISGetInputSourceProperty");
  auto* right = static_cast<const __CFString*>(b);
  return left != nullptr && left->text() == right->text();
}

}  // namespace

std::vector<std::string> KeyboardLayoutNames() {
  std::size_t count;
  const LayoutTable* const* tables = LayoutTables(&count);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.emplace_back(tables[i]->name);
  return names;
}

bool SetKeyboardLayout(std::string_view name) {
  std::size_t count;
  const LayoutTable* const* tables = LayoutTables(&count);
  for (std::size_t i = 0; i < count; ++i) {
    if (name != tables[i]->name) continue;
    Sources& sources = State();
    std::lock_guard<std::mutex> lock(sources.mutex);
    sources.current = i;
    return true;
  }
  return false;
}

std::string CurrentKeyboardLayout() {
  std::size_t count;
  const LayoutTable* const* tables = LayoutTables(&count);
  Sources& sources = State();
  std::lock_guard<std::mutex> lock(sources.mutex);
  return tables[sources.current]->name;
}

namespace {

std::u16string TypeOnLayout(std::size_t layout, CGKeyCode key, CGEventFlags flags,
                            UInt32* deadKeyState) {
  Sources& sources = State();
  const void* data = static_cast<const __CFData*>(sources.properties[layout].data)->bytes.data();
  UInt32 none = 0;
  UniChar units[8];
  UniCharCount length = 0;
  const OSStatus status =
      TranslateKey(data, key, kUCKeyActionDown, platform::ModifierKeyState(flags),
                   deadKeyState != nullptr ? 0 : kUCKeyTranslateNoDeadKeysMask,
                   deadKeyState != nullptr ? deadKeyState : &none, 8, &length, units);
  if (status != 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(units), length);
}

std::size_t CurrentLayoutIndex() {
  Sources& sources = State();
  std::lock_guard<std::mutex> lock(sources.mutex);
  return sources.current;
}

}  // namespace

std::u16string TypeOnCurrentLayout(CGKeyCode key, CGEventFlags flags, UInt32* deadKeyState) {
  return TypeOnLayout(CurrentLayoutIndex(), key, flags, deadKeyState);
}

std::u16string KeyEquivalentOnCurrentLayout(CGKeyCode key, CGEventFlags flags) {
  // A layout that types no Latin letters (Russian: key 9 types "м" with Command held too) would
  // leave every Command-letter shortcut unreachable, so AppKit matches key equivalents on an
  // ASCII-capable layout instead: Command-V pastes from the key where U.S. has V. Peers that
  // match by the layout's own characters found it out (pg83/shitty#41: "on a Russian layout the
  // V key reports CYRILLIC EM"; they translate through the ASCII-capable layout, as kitty and
  // iTerm2 do; agterm#30, macshot#109: Command-V, Command-C did nothing on Russian).
  std::size_t count;
  const LayoutTable* const* tables = LayoutTables(&count);
  const std::size_t current = CurrentLayoutIndex();
  return TypeOnLayout(tables[current]->asciiCapable ? current : 0, key, flags, nullptr);
}

}  // namespace sim

extern "C" {

CFTypeID TISInputSourceGetTypeID(void) { return sim::kTypeTISInputSource; }

namespace {

// A Copy function may give NULL, and callers check for it (HotKeyToolKit's TISKeyMap.m, Gureum's
// TISInputSource.swift, which takes the result as an optional); tests can make it do so.
TISInputSourceRef CopyCurrentSource(const char* operation, bool layoutOnly) {
  if (sim::Tracing()) sim::TraceCall(operation);
  sim::Failure failure;
  if (sim::TakeFailure(operation, 0, &failure)) return nullptr;
  // Taken and let go before Adopt takes the object registry, which comes before the world's lock.
  const int inputMethod = layoutOnly ? -1 : sim::KeyFocusInputMethod();
  sim::Sources& sources = sim::State();
  std::size_t current;
  {
    std::lock_guard<std::mutex> lock(sources.mutex);
    current = sources.current;
  }
  return sim::Adopt(new __TISInputSource(current, inputMethod));
}

}  // namespace

TISInputSourceRef TISCopyCurrentKeyboardInputSource(void) {
  return CopyCurrentSource("TISCopyCurrentKeyboardInputSource", false);
}

TISInputSourceRef TISCopyCurrentKeyboardLayoutInputSource(void) {
  return CopyCurrentSource("TISCopyCurrentKeyboardLayoutInputSource", true);
}

void* TISGetInputSourceProperty(TISInputSourceRef inputSource, CFStringRef propertyKey) {
  auto* source =
      sim::As<__TISInputSource>(inputSource, sim::kTypeTISInputSource, "TISGetInputSourceProperty");
  if (source == nullptr || propertyKey == nullptr) return nullptr;
  const sim::Sources& sources = sim::State();
  const bool mode = source->inputMethod >= 0;
  CFStringRef id = mode ? sources.modes[source->inputMethod].inputSourceId
                        : sources.properties[source->layout].inputSourceId;
  CFStringRef name = mode ? sources.modes[source->inputMethod].localizedName
                          : sources.properties[source->layout].localizedName;
  if (sim::SameText(propertyKey, kTISPropertyInputSourceID)) return const_cast<__CFString*>(id);
  if (sim::SameText(propertyKey, kTISPropertyLocalizedName)) return const_cast<__CFString*>(name);
  if (sim::SameText(propertyKey, kTISPropertyInputSourceType)) {
    return const_cast<__CFString*>(mode ? kTISTypeKeyboardInputMode : kTISTypeKeyboardLayout);
  }
  if (!mode && sim::SameText(propertyKey, kTISPropertyUnicodeKeyLayoutData)) {
    return const_cast<__CFData*>(sources.properties[source->layout].data);
  }
  return nullptr;
}

// A MacBook's built-in keyboard reports 40 or more; the stand-in's layouts type the same for
// every keyboard type, so any fixed value serves.
UInt8 LMGetKbdType(void) { return 40; }

}  // extern "C"
