// Cooperative activation, as AppKit documents it from macOS 14: activation is a request, which
// the system grants to an application that is not active only once the active one has yielded
// to it (-[NSApplication yieldActivationToApplication:]), and
// NSApplicationActivateIgnoringOtherApps has no effect. The request is
// -[NSRunningApplication activateFromApplication:options:], whose YES means that the system
// allowed it, not that the application is in front yet. Compiled with ARC.
#import "cooperative_activation_mac.h"

#import <objc/message.h>

namespace platform {
namespace workspace {

bool RequestCooperativeActivation(NSRunningApplication* target, bool* accepted) {
  SEL activate = NSSelectorFromString(@"activateFromApplication:options:");
  if (![target respondsToSelector:activate]) return false;
  // Only a host with a shared application has an activation to yield; the yield counts while
  // it is the active application, and changes nothing in front by itself.
  SEL yield = NSSelectorFromString(@"yieldActivationToApplication:");
  if (NSApp != nil && [NSApp respondsToSelector:yield]) {
    using Yield = void (*)(id, SEL, NSRunningApplication*);
    reinterpret_cast<Yield>(objc_msgSend)(NSApp, yield, target);
  }
  using Activate = BOOL (*)(id, SEL, NSRunningApplication*, NSApplicationActivationOptions);
  NSRunningApplication* current = [NSRunningApplication currentApplication];
  *accepted = reinterpret_cast<Activate>(objc_msgSend)(target, activate, current,
                                                       NSApplicationActivationOptions{0});
  return true;
}

}  // namespace workspace
}  // namespace platform
