// Hears macOS's distributed notification "com.apple.accessibility.api", which it posts when the
// list of trusted accessibility clients changes. The distributed center delivers it on the main
// thread's run loop, so it arrives only while that loop runs: in Electron's main process it does;
// in a plain Node.js process nothing runs it.
#pragma once

namespace insertion {

using AccessibilityChanged = void (*)(void* context);

// Registered with the distributed center from construction to destruction. Main thread only.
class AccessibilityChangeObserver {
 public:
  AccessibilityChangeObserver(AccessibilityChanged changed, void* context);
  ~AccessibilityChangeObserver();
  AccessibilityChangeObserver(const AccessibilityChangeObserver&) = delete;
  AccessibilityChangeObserver& operator=(const AccessibilityChangeObserver&) = delete;

  void Notify() const;  // for the center's callback

 private:
  AccessibilityChanged changed_;
  void* context_;
};

}  // namespace insertion
