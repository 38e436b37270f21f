#include "core/insertion_run.h"

#include <utility>

#include "core/character_chord.h"
#include "core/input_method.h"
#include "core/insertion_preflight.h"
#include "core/key_insertion.h"
#include "core/keyboard_posting.h"
#include "core/selected_text_write.h"

namespace insertion {

InsertionRun::InsertionRun(std::u16string text, Options options)
    : text_(std::move(text)), options_(std::move(options)), method_(options_.method) {}

Step InsertionRun::Advance(layouts::KeyboardLayouts& keyboard) {
  switch (stage_) {
    case Stage::kStart:
      return Start(keyboard);
    case Stage::kTyping:
      return Type(keyboard);
    case Stage::kSettling:
      waited_ += lastWait_;
      return Settle(keyboard);
    case Stage::kDone:
      break;
  }
  Step done;
  done.done = true;
  done.result = result_;
  return done;
}

Step InsertionRun::Start(layouts::KeyboardLayouts& keyboard) {
  Reason refused = CheckDestination(options_, &focus_);
  if (refused != Reason::kNone) return Finish(false, false, refused);
  switch (options_.method) {
    case Method::kAuto:
      // A composing input method would take keys, and the element's own write would skip what
      // it holds: the pasteboard goes past both. Otherwise the element's own write, where it
      // takes one, disturbs nothing; the pasteboard follows when it is refused or ignored.
      if (!InputMethodComposes() && SelectedTextSettable(focus_.element.get())) {
        plan_.push_back(Method::kAccessibility);
      }
      plan_.push_back(Method::kPaste);
      break;
    default:
      plan_.push_back(options_.method);
      break;
  }
  // Nothing to insert: the checks alone say whether it could have gone there.
  if (text_.empty()) return Finish(true, true, Reason::kNone);
  return NextMethod(keyboard);
}

Step InsertionRun::NextMethod(layouts::KeyboardLayouts& keyboard) {
  // A method after another has waited: focus may have moved meanwhile.
  if (next_ > 0 && !StillFocused()) return Finish(false, false, Reason::kTargetMoved);
  method_ = plan_[next_++];
  landing_.emplace(focus_.element.get(), focus_.secure);
  switch (method_) {
    case Method::kAccessibility:
      return Accessibility(keyboard);
    case Method::kPaste:
      return Paste(keyboard);
    case Method::kKeys:
      return Type(keyboard);
    case Method::kAuto:
      break;
  }
  return Finish(false, false, Reason::kUnsupported);
}

Step InsertionRun::Accessibility(layouts::KeyboardLayouts& keyboard) {
  const bool last = next_ == plan_.size();
  if (options_.method == Method::kAccessibility && !SelectedTextSettable(focus_.element.get())) {
    return Finish(false, false, Reason::kUnsupported);
  }
  AXError written = WriteSelectedText(focus_.element.get(), text_);
  if (written == kAXErrorAPIDisabled) return Finish(false, false, Reason::kNotPermitted);
  if (written == kAXErrorCannotComplete) {
    // No answer in time: the application may still apply it, so nothing else is tried, and
    // what shows within the settle time decides.
    noAnswer_ = true;
    return SettleFor(Method::kAccessibility, options_.settleMs, keyboard);
  }
  if (written != kAXErrorSuccess) {
    // Refused; but an application may apply a write and answer an error all the same.
    switch (landing_->Check(text_)) {
      case Landing::kLanded:
        return Finish(true, true, Reason::kNone);
      case Landing::kUnchanged:
        return last ? Finish(false, false, Reason::kUnsupported) : NextMethod(keyboard);
      default:
        return Finish(true, false, Reason::kUnconfirmed);
    }
  }
  double limit =
      options_.settleMs < kAccessibilityWaitMs ? options_.settleMs : kAccessibilityWaitMs;
  return SettleFor(Method::kAccessibility, limit, keyboard);
}

Step InsertionRun::Paste(layouts::KeyboardLayouts& keyboard) {
  if (!core::MayPostEvents()) return Finish(false, false, Reason::kNotPermitted);
  if (!pasteboard_.Lend(text_)) return Finish(false, false, Reason::kPasteboard);
  if (!PostPasteChord(keyboard)) {
    pasteboard_.GiveBack();
    return Finish(false, false, Reason::kEventsFailed);
  }
  return SettleFor(Method::kPaste, options_.settleMs, keyboard);
}

Step InsertionRun::Type(layouts::KeyboardLayouts& keyboard) {
  // Asked once per run of events: a permission taken away between them drops the rest.
  if (!core::MayPostEvents()) return Finish(typed_ > 0, false, Reason::kNotPermitted);
  // Slow typing leaves time to click elsewhere: the rest would land there.
  if (typed_ > 0 && !StillFocused()) return Finish(true, false, Reason::kTargetMoved);
  KeyInsertion how{options_.keyCodes, options_.chunkUnits};
  while (typed_ < text_.size()) {
    std::size_t posted = PostNextKeys(keyboard, text_, typed_, how);
    if (posted == 0) return Finish(typed_ > 0, false, Reason::kEventsFailed);
    typed_ += posted;
    if (options_.delayMs > 0 && typed_ < text_.size())
      return Wait(Stage::kTyping, options_.delayMs);
  }
  return SettleFor(Method::kKeys, options_.settleMs, keyboard);
}

Step InsertionRun::SettleFor(Method method, double limitMs, layouts::KeyboardLayouts& keyboard) {
  method_ = method;
  waited_ = 0;
  limitMs_ = limitMs;
  // An application that did not answer would make every read-back wait for its timeout on the
  // host's thread: it is asked once, when the wait is over.
  if (noAnswer_) return Wait(Stage::kSettling, limitMs);
  return Settle(keyboard);
}

Step InsertionRun::Settle(layouts::KeyboardLayouts& keyboard) {
  Landing landing = landing_->Check(text_);
  if (landing == Landing::kLanded) {
    pasteboard_.GiveBack();
    return Finish(true, true, Reason::kNone);
  }
  // Nothing to look at: only a paste waits, for the application to read the pasteboard.
  const bool look = landing != Landing::kUnreadable || method_ == Method::kPaste;
  double limit = limitMs_;
  if (landing == Landing::kUnchanged && method_ != Method::kAccessibility) limit *= kPatience;
  if (look && waited_ < limit)
    return Wait(Stage::kSettling, limit - waited_ < kPollMs ? limit - waited_ : kPollMs);
  pasteboard_.GiveBack();
  return Unseen(landing, keyboard);
}

// The text has not shown within the wait: what the element shows says what to report.
Step InsertionRun::Unseen(Landing landing, layouts::KeyboardLayouts& keyboard) {
  if (landing == Landing::kChanged) return Finish(true, false, Reason::kUnconfirmed);
  if (method_ == Method::kAccessibility) {
    if (noAnswer_) return Finish(false, false, Reason::kNoAnswer);
    if (landing == Landing::kUnreadable) return Finish(true, false, Reason::kUnconfirmed);
    // Taken and ignored, as Chromium does: the next method, when there is one.
    if (next_ < plan_.size()) return NextMethod(keyboard);
    return Finish(false, false, Reason::kIgnored);
  }
  // A paste that nothing reads back, or keys into such an element: sent, and no more is known.
  if (landing == Landing::kUnreadable) return Finish(true, false, Reason::kUnconfirmed);
  // The element shows what it showed before: the keys went into an input method's composition,
  // or the application did not take the paste.
  return Finish(false, false, Reason::kUnchanged);
}

Step InsertionRun::Wait(Stage stage, double ms) {
  stage_ = stage;
  lastWait_ = ms;
  Step step;
  step.waitMs = ms;
  return step;
}

Step InsertionRun::Finish(bool inserted, bool verified, Reason reason) {
  stage_ = Stage::kDone;
  result_.inserted = inserted;
  result_.method = method_;
  result_.verified = verified;
  result_.reason = reason;
  Step done;
  done.done = true;
  done.result = result_;
  return done;
}

bool InsertionRun::StillFocused() const {
  FocusTarget now;
  return CaptureFocusTarget(&now) && now.pid == focus_.pid &&
         CFEqual(now.element.get(), focus_.element.get());
}

}  // namespace insertion
