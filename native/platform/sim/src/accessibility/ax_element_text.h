// The text attributes of the simulated desktop's elements that clients read and write:
// "AXValue", "AXSelectedTextRange" and "AXSelectedText", and which attributes may be set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/accessibility.h"
#include "world/world.h"

namespace sim {

// What a client sets an attribute to, read from its object before the world is locked.
struct AttributeWrite {
  std::optional<std::u16string_view> text;  // a CFString's units, owned by the caller's string
  std::optional<CFRange> range;             // an AXValue holding a CFRange
};
AttributeWrite ReadAttributeWrite(CFTypeRef value);

// Caller holds the world lock. "AXSelectedText": the selected part of the element's text, or
// kAXErrorAttributeUnsupported for an element without text and a selected range.
AXError ReadSelectedText(const ElementRecord& record, std::u16string* text);

// Caller holds the world lock. "AXNumberOfCharacters": the length of the element's text in
// UTF-16 units (for a password field, of the bullets its value gives), or
// kAXErrorAttributeUnsupported for an element without text and a selected range.
AXError CountCharacters(const ElementRecord& record, CFIndex* count);

// Caller holds the world lock. Whether the element answers the text suite's parameterized
// attributes: it holds text, has a selected range, and was not set up without them.
bool AnswersTextSuite(const ElementRecord& record);

// Caller holds the world lock. Whether a client may set the attribute of the element, for an
// attribute that it has; kAXErrorAttributeUnsupported for one it lacks, kAXErrorNoValue for a
// role or subrole it has none of (as reading answers).
AXError ElementAttributeSettable(const ElementRecord& record, std::u16string_view attribute,
                                 bool* settable);

// Caller holds the world lock. Sets the attribute as the application takes it; *textChanged
// tells whether the element's text changed, which the caller announces once it has let the
// world go.
AXError WriteElementAttribute(const ApplicationRecord& application, ElementRecord* record,
                              std::u16string_view attribute, const AttributeWrite& write,
                              bool* textChanged);

}  // namespace sim
