#include "core/input_method.h"

#include "platform/cf_ptr.h"
#include "platform/text_input_sources.h"

namespace insertion {

bool InputMethodComposes() {
  auto source = platform::CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardInputSource());
  if (!source) return false;
  auto type = static_cast<CFStringRef>(
      TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceType));
  if (type == nullptr || CFGetTypeID(type) != CFStringGetTypeID()) return false;
  return !CFEqual(type, kTISTypeKeyboardLayout);
}

}  // namespace insertion
