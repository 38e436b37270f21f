#include "text_input/input_methods.h"

#include <iterator>
#include <string>
#include <vector>

#include "sim/desktop.h"

namespace sim {
namespace {

// Each is an input mode of a mode-enabled input method (Kotoeri, SCIM, Korean), the kind that
// TextInputSources.h says is selected through its modes.
constexpr InputMethodTable kInputMethods[] = {
    {"japanese", u"com.apple.inputmethod.Kotoeri.RomajiTyping.Japanese", u"Hiragana"},
    {"chinese", u"com.apple.inputmethod.SCIM.ITABC", u"Pinyin - Simplified"},
    {"korean", u"com.apple.inputmethod.Korean.2SetKorean", u"2-Set Korean"},
};

}  // namespace

const InputMethodTable* InputMethodTables(std::size_t* count) {
  *count = std::size(kInputMethods);
  return kInputMethods;
}

int FindInputMethod(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kInputMethods); ++i) {
    if (name == kInputMethods[i].name) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> InputMethodNames() {
  std::vector<std::string> names;
  for (const InputMethodTable& method : kInputMethods) names.emplace_back(method.name);
  return names;
}

}  // namespace sim
