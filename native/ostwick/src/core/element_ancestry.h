// The chain of "AXParent" attributes above an element, for telling whether one element contains
// another without asking the application each time.
#pragma once

#include "platform/accessibility.h"

namespace ostwick {

// How far up the chain of parents a look goes. Editable web content sits a few levels below its
// web area, a text field a few more below its window; a chain longer than this is not followed
// to its end, so that a deep or cyclic tree costs a bounded number of messages.
constexpr int kMaxAncestorDepth = 32;

// The parents of one element, nearest first, read once. A plain aggregate, so that a static one
// needs no constructor: zero-initialized it is empty and unread.
struct Ancestors {
  AXUIElementRef parents[kMaxAncestorDepth];  // owned
  int count;
  bool read;
};

// Reads the parents of `element` into `ancestors` unless they were read already (a read that
// found none, as when the application did not answer, is made again next time): each parent with
// the add-on's messaging timeout, until one fails or is not an element, or kMaxAncestorDepth.
// Then whether `candidate` is one of them.
bool IsAncestorOf(AXUIElementRef candidate, AXUIElementRef element, Ancestors* ancestors);

// Releases the parents read, leaving `ancestors` empty and unread.
void ForgetAncestors(Ancestors* ancestors);

}  // namespace ostwick
