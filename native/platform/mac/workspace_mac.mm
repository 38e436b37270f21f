// The workspace services on macOS, through AppKit and Foundation. Compiled with ARC: objects
// from message sends are borrowed for the call, and only the notification token is kept, retained
// across the C++ boundary until it is removed.
//
// Runs on the host's JavaScript thread, the process's main thread; the activation block runs on
// the main operation queue, that is the main thread too.
#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#import "cooperative_activation_mac.h"
#include "platform/workspace.h"

namespace platform {
namespace workspace {

struct ActivationObserver {
  CFTypeRef token;  // the center's token, retained with CFBridgingRetain
};

namespace {

double LaunchDateOf(NSRunningApplication* application) {
  NSDate* date = [application launchDate];
  return date != nil ? [date timeIntervalSinceReferenceDate] : 0;
}

}  // namespace

bool FrontmostProcessIdentifier(pid_t* pid, double* launchDate) {
  @autoreleasepool {
    NSRunningApplication* application = [[NSWorkspace sharedWorkspace] frontmostApplication];
    if (application == nil) return false;
    *pid = [application processIdentifier];
    if (launchDate != nullptr) *launchDate = LaunchDateOf(application);
    return true;
  }
}

namespace {

// Within the caller's autorelease pool.
BundleIdentifier IdentifierOf(NSRunningApplication* application, std::string* utf8) {
  if (application == nil) return BundleIdentifier::kNoApplication;
  NSString* identifier = [application bundleIdentifier];
  if (identifier == nil) return BundleIdentifier::kNone;
  // The bytes belong to the identifier, so they are copied while it is alive.
  const char* bytes = [identifier UTF8String];
  if (bytes == nullptr) return BundleIdentifier::kUnconvertible;
  utf8->assign(bytes);
  return BundleIdentifier::kText;
}

}  // namespace

BundleIdentifier FrontmostBundleIdentifier(std::string* utf8) {
  @autoreleasepool {
    return IdentifierOf([[NSWorkspace sharedWorkspace] frontmostApplication], utf8);
  }
}

BundleIdentifier ApplicationBundleIdentifier(pid_t pid, std::string* utf8) {
  @autoreleasepool {
    return IdentifierOf([NSRunningApplication runningApplicationWithProcessIdentifier:pid], utf8);
  }
}

ActivationObserver* AddActivationObserver(ActivationHandler handler) {
  @autoreleasepool {
    // The workspace's own center: the process's default center never posts these.
    NSNotificationCenter* center = [[NSWorkspace sharedWorkspace] notificationCenter];
    id token = [center addObserverForName:NSWorkspaceDidActivateApplicationNotification
                                   object:nil
                                    queue:[NSOperationQueue mainQueue]
                               usingBlock:^(NSNotification* notification) {
                                 // The queue's own pool drains only when the operation ends;
                                 // what the name and the handler autorelease goes right here.
                                 @autoreleasepool {
                                   NSRunningApplication* application =
                                       [notification userInfo][NSWorkspaceApplicationKey];
                                   if (application == nil) {
                                     handler(nullptr);
                                     return;
                                   }
                                   ActivatedApplication activated;
                                   activated.processIdentifier = [application processIdentifier];
                                   activated.launchDate = LaunchDateOf(application);
                                   NSString* name = [application localizedName];
                                   const char* bytes = name != nil ? [name UTF8String] : nullptr;
                                   activated.localizedName = bytes != nullptr ? bytes : "";
                                   handler(&activated);
                                 }
                               }];
    if (token == nil) return nullptr;
    return new ActivationObserver{CFBridgingRetain(token)};
  }
}

void RemoveActivationObserver(ActivationObserver* observer) {
  if (observer == nullptr) return;
  @autoreleasepool {
    id token = CFBridgingRelease(observer->token);
    [[[NSWorkspace sharedWorkspace] notificationCenter] removeObserver:token];
  }
  delete observer;
}

bool HostRunsMainRunLoop() {
  // NSApp stays nil until something makes the shared application, and it runs only once the
  // host has called -run (Electron does so before it emits "ready").
  return NSApp != nil && [NSApp isRunning];
}

bool ActivateFirstRunningApplication(const char* bundleIdentifier) {
  @autoreleasepool {
    NSString* identifier = [NSString stringWithUTF8String:bundleIdentifier];
    // Bytes that are not UTF-8 make no string, and no application has such an identifier.
    if (identifier == nil) return false;
    NSArray<NSRunningApplication*>* applications =
        [NSRunningApplication runningApplicationsWithBundleIdentifier:identifier];
    if ([applications count] == 0) return false;
    NSRunningApplication* first = [applications firstObject];
    bool accepted = false;
    if (RequestCooperativeActivation(first, &accepted)) return accepted;
    return [first activateWithOptions:NSApplicationActivateIgnoringOtherApps];
  }
}

bool OpenUrl(const char* url) {
  @autoreleasepool {
    NSString* text = [NSString stringWithUTF8String:url];
    NSURL* address = text != nil ? [NSURL URLWithString:text] : nil;
    if (address == nil) return false;
    return [[NSWorkspace sharedWorkspace] openURL:address];
  }
}

}  // namespace workspace
}  // namespace platform
