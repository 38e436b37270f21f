// One insertion from start to result, as a sequence of steps with waits between them: the host's
// thread must not block while an application takes its time, so each step does what can be done
// now and says how long to wait before the next. The caller runs the steps (on the host's main
// thread, one insertion at a time) under core::LockState().
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/focus_target.h"
#include "core/insertion_request.h"
#include "core/pasteboard_swap.h"
#include "core/text_landing.h"
#include "layouts/keyboard_layouts.h"

namespace insertion {

struct Step {
  bool done = false;
  double waitMs = 0;  // before the next step, when not done
  Result result;      // when done
};

class InsertionRun {
 public:
  InsertionRun(std::u16string text, Options options);
  InsertionRun(const InsertionRun&) = delete;
  InsertionRun& operator=(const InsertionRun&) = delete;
  // A run dropped before its end still gives the user's pasteboard back (PasteboardSwap).
  ~InsertionRun() = default;

  // The next step; after the one that is done, the same result again.
  Step Advance(layouts::KeyboardLayouts& keyboard);

  // Gives the user's pasteboard back now, if it is still lent: the host is ending, or stopped
  // running the steps.
  void Abandon() { pasteboard_.GiveBack(); }

  // How often a paste or typed keys are looked for in the element while they settle.
  static constexpr double kPollMs = 20;
  // How long an accessibility write that has not shown yet is looked for before the paste: long
  // enough for an application that applies it after answering (a multi-process browser hands it
  // on to the page's process), short enough that one which ignores it (Chromium's fields) costs
  // little. Pasting sooner could insert the text twice.
  static constexpr double kAccessibilityWaitMs = 100;
  // While the element shows nothing new, a paste or keys are waited for this many times the
  // settle time: an application busier than that is still more likely than one that ignores a
  // paste, and giving the pasteboard back before it handles Command-V pastes the user's own.
  static constexpr double kPatience = 4;

 private:
  enum class Stage { kStart, kTyping, kSettling, kDone };

  Step Start(layouts::KeyboardLayouts& keyboard);
  Step NextMethod(layouts::KeyboardLayouts& keyboard);
  Step Accessibility(layouts::KeyboardLayouts& keyboard);
  Step Paste(layouts::KeyboardLayouts& keyboard);
  Step Type(layouts::KeyboardLayouts& keyboard);
  Step Settle(layouts::KeyboardLayouts& keyboard);
  Step SettleFor(Method method, double limitMs, layouts::KeyboardLayouts& keyboard);
  Step Wait(Stage stage, double ms);
  Step Finish(bool inserted, bool verified, Reason reason);
  Step Unseen(Landing landing, layouts::KeyboardLayouts& keyboard);
  bool StillFocused() const;

  std::u16string text_;
  Options options_;
  Stage stage_ = Stage::kStart;
  FocusTarget focus_;
  std::vector<Method> plan_;
  std::size_t next_ = 0;  // in plan_
  Method method_ = Method::kAuto;
  std::optional<LandingCheck> landing_;
  PasteboardSwap pasteboard_;
  std::size_t typed_ = 0;  // units of the text posted as keys
  double waited_ = 0;      // in the current settling, so far
  double limitMs_ = 0;     // of the current settling
  double lastWait_ = 0;    // the wait the last step asked for
  bool noAnswer_ = false;  // the accessibility write got no answer in time
  Result result_;
};

}  // namespace insertion
