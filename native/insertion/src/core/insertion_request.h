// What an insertion is asked to do and what it reports: the method, its options, and the result
// that tells the app whether the transcript landed and, when it did not, why.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace insertion {

enum class Method { kAuto, kAccessibility, kPaste, kKeys };

enum class Reason {
  kNone,              // inserted and seen in the element
  kNoFocusedElement,  // nothing has keyboard focus, or it cannot be asked
  kTargetMoved,       // the focused element is no longer the captured target
  kSecureField,       // the focused element is a password field
  kSecureInput,       // a process holds secure event input
  kNotPermitted,      // no Accessibility, or no permission to post events
  kUnsupported,       // the element refuses the method (its selected text cannot be set)
  kIgnored,           // the element took the write and changed nothing
  kPasteboard,        // the pasteboard did not take the transcript
  kEventsFailed,      // the keyboard events could not be made
  kNoAnswer,          // the application did not answer the write, and shows nothing of it
  kUnchanged,         // the element still shows what it showed before the paste or the keys
  kUnconfirmed,       // sent, but no read-back proves that it landed
};

// The names JavaScript sees: "accessibility", "target-moved", ...
const char* MethodName(Method method);
std::optional<Method> MethodNamed(const char* name);
const char* ReasonName(Reason reason);  // null for kNone

// The element captured when dictation started, to be compared with the focused one.
struct Target {
  pid_t pid = 0;
  platform::CfPtr<AXUIElementRef> element;
};

struct Options {
  Method method = Method::kAuto;
  std::optional<Target> target;
  bool allowSecure = false;
  // How long a paste or typed keys may take to show in the element before the result is given
  // (and the pasteboard restored). A busy application handles posted events late, and reads the
  // pasteboard only when it handles Command-V: restoring sooner would paste the user's own
  // contents. Half a second covers an application busy for a few hundred milliseconds; the wait
  // ends as soon as a read-back shows the text, so a responsive one costs a few milliseconds,
  // and it goes on up to four times as long while the element shows nothing new at all.
  double settleMs = 500;
  // Keys: each character by its own key code and Shift/Option flags on the current layout.
  bool keyCodes = false;
  double delayMs = 0;           // keys: the wait between one event pair and the next
  std::size_t chunkUnits = 20;  // keys: the most UTF-16 units an event carries (1 to 20)
};

struct Result {
  bool inserted = false;
  Method method = Method::kAuto;  // the one that ran last; kAuto when none ran
  bool verified = false;
  Reason reason = Reason::kNone;
};

}  // namespace insertion
