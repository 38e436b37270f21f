#include "accessibility/ax_element_text.h"

#include <utility>

#include "accessibility/ax_attribute_names.h"
#include "core_foundation/cf_values.h"

namespace sim {
namespace {

bool HoldsText(const ElementRecord& record) {
  return record.value.kind == ElementValue::Kind::kText;
}

bool HasSelection(const ElementRecord& record) {
  return record.selectedRange.kind == ElementValue::Kind::kRange;
}

// A text edit made by a client: the new text and selection, and no Shift-arrow anchor.
void Apply(ElementRecord* record, TextFieldEdit edit, bool* textChanged) {
  record->anchor.reset();
  if (HasSelection(*record)) {
    record->selectedRange = ElementValue::Range(edit.selection.location, edit.selection.length);
  }
  *textChanged = edit.change == TextFieldEdit::Change::kText;
  if (*textChanged) record->value = ElementValue::Text(std::move(edit.text));
}

}  // namespace

AttributeWrite ReadAttributeWrite(CFTypeRef value) {
  AttributeWrite write;
  if (CFGetTypeID(value) == CFStringGetTypeID()) {
    std::u16string_view units;
    if (StringText(static_cast<CFStringRef>(value), "AXUIElementSetAttributeValue", &units)) {
      write.text = units;
    }
  } else if (CFGetTypeID(value) == AXValueGetTypeID()) {
    CFRange range;
    if (AXValueGetValue(static_cast<AXValueRef>(value), kAXValueTypeCFRange, &range)) {
      write.range = range;
    }
  }
  return write;
}

AXError ReadSelectedText(const ElementRecord& record, std::u16string* text) {
  if (!HoldsText(record) || !HasSelection(record)) return kAXErrorAttributeUnsupported;
  // WebKit answers a password field's selected text with a null string ("need to return
  // something distinct from empty string", AccessibilityRenderObject::selectedText), which the
  // client gets as no value; the field's value gives only bullets.
  if (record.subrole == kSecureTextFieldSubrole) return kAXErrorNoValue;
  *text = SelectedPart(record.value.text, record.selectedRange.range);
  return kAXErrorSuccess;
}

AXError CountCharacters(const ElementRecord& record, CFIndex* count) {
  if (!HoldsText(record) || !HasSelection(record)) return kAXErrorAttributeUnsupported;
  const std::u16string& text = record.value.text;
  if (record.subrole != kSecureTextFieldSubrole) {
    *count = static_cast<CFIndex>(text.size());
    return kAXErrorSuccess;
  }
  // One bullet a character, as its value reads (ax_element.cpp).
  CFIndex bullets = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && (text[i] & 0xFC00) == 0xDC00 && (text[i - 1] & 0xFC00) == 0xD800) continue;
    ++bullets;
  }
  *count = bullets;
  return kAXErrorSuccess;
}

bool AnswersTextSuite(const ElementRecord& record) {
  return HoldsText(record) && HasSelection(record) && record.textSuite.parameterizedAttributes;
}

AXError ElementAttributeSettable(const ElementRecord& record, std::u16string_view attribute,
                                 bool* settable) {
  if (attribute == kParentAttribute) {
    *settable = false;
  } else if (attribute == kRoleAttribute || attribute == kSubroleAttribute) {
    if (!(attribute == kRoleAttribute ? record.role : record.subrole)) return kAXErrorNoValue;
    *settable = false;
  } else if (attribute == kValueAttribute) {
    if (record.value.kind == ElementValue::Kind::kNone) return kAXErrorAttributeUnsupported;
    *settable = HoldsText(record);
  } else if (attribute == kSelectedRangeAttribute) {
    if (!HasSelection(record)) return kAXErrorAttributeUnsupported;
    *settable = HoldsText(record);
  } else if (attribute == kNumberOfCharactersAttribute) {
    if (!HoldsText(record) || !HasSelection(record)) return kAXErrorAttributeUnsupported;
    *settable = false;
  } else if (attribute == kSelectedTextAttribute) {
    if (!HoldsText(record) || !HasSelection(record)) return kAXErrorAttributeUnsupported;
    // A password field's too: WebKit lets a password input's selected text be set as any text
    // control's (canSetTextRangeAttributes is isTextControl), and NSSecureTextField edits through
    // the same field editor as NSTextField.
    *settable = record.selectedTextSettable;
  } else {
    return kAXErrorAttributeUnsupported;
  }
  return kAXErrorSuccess;
}

AXError WriteElementAttribute(const ApplicationRecord& application, ElementRecord* record,
                              std::u16string_view attribute, const AttributeWrite& write,
                              bool* textChanged) {
  *textChanged = false;
  bool settable = false;
  AXError known = ElementAttributeSettable(*record, attribute, &settable);
  if (known == kAXErrorNoValue) known = kAXErrorAttributeUnsupported;
  if (known != kAXErrorSuccess) return known;
  // AppKit's default accessibilitySetValue:forAttribute: raises for an attribute it cannot set.
  if (!settable) return kAXErrorAttributeUnsupported;
  const std::u16string& text = record->value.text;
  if (attribute == kSelectedRangeAttribute) {
    if (!write.range) return kAXErrorIllegalArgument;
    const CFRange range = *write.range;
    const auto size = static_cast<CFIndex>(text.size());
    if (range.location < 0 || range.length < 0 || range.location > size ||
        range.length > size - range.location) {
      return kAXErrorIllegalArgument;
    }
    record->anchor.reset();
    record->selectedRange = ElementValue::Range(range.location, range.length);
    return kAXErrorSuccess;
  }
  if (!write.text) return kAXErrorIllegalArgument;
  // Chromium, Electron and Catalyst take the write and leave the text as it was.
  if (application.application.ignoresAccessibilityWrites) return kAXErrorSuccess;
  if (attribute == kSelectedTextAttribute) {
    Apply(record, ReplaceSelection(text, record->selectedRange.range, *write.text), textChanged);
  } else {
    // The whole text is replaced and the caret goes to its end.
    Apply(record, ReplaceSelection(text, {0, static_cast<CFIndex>(text.size())}, *write.text),
          textChanged);
  }
  return kAXErrorSuccess;
}

}  // namespace sim
