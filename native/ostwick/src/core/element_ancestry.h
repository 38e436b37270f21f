// Whether one element contains another, by the chain of "AXParent" attributes.
#pragma once

#include "platform/accessibility.h"

namespace ostwick {

// How far up the chain of parents a look goes. Editable web content sits a few levels below its
// web area, a text field a few more below its window; a chain longer than this is not followed
// to its end, so that a deep or cyclic tree costs a bounded number of messages.
constexpr int kMaxAncestorDepth = 32;

// True when `ancestor` is one of the parents of `element`, up to kMaxAncestorDepth levels: each
// parent is read with the add-on's messaging timeout, and the first read that fails or gives
// something other than an element ends the look.
bool IsAncestorOf(AXUIElementRef ancestor, AXUIElementRef element);

}  // namespace ostwick
