#include "core/value_window.h"

#include <utility>

#include "core/string_attribute.h"
#include "platform/cf_ptr.h"

namespace insertion {

bool ReadValueWindow(AXUIElementRef element, int64_t location, int64_t selected, std::size_t before,
                     std::size_t after, ContextWindow* window, std::u16string* units) {
  platform::CfPtr<CFStringRef> value = core::CopyStringAttribute(element, CFSTR("AXValue"));
  if (!value) return false;
  const auto length = static_cast<std::size_t>(CFStringGetLength(value.get()));
  ContextWindow planned = PlanContextWindow(length, location, selected, before, after);
  // Over the window's range only: never the whole value, however long.
  std::u16string read(planned.read.length, u'\0');
  if (!read.empty()) {
    CFStringGetCharacters(value.get(),
                          CFRange{static_cast<CFIndex>(planned.read.location),
                                  static_cast<CFIndex>(planned.read.length)},
                          reinterpret_cast<UniChar*>(&read[0]));
  }
  *window = planned;
  *units = std::move(read);
  return true;
}

}  // namespace insertion
