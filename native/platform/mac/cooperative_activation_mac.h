// Activation from macOS 14, where it is cooperative. Objective-C++, for the macOS files only.
#pragma once

#import <AppKit/AppKit.h>

namespace platform {
namespace workspace {

// Where the system has cooperative activation (its selectors answer; they are not in SDK 12, so
// they are looked up at run time): yields to `target` first when the host has a shared
// application, then asks with activateFromApplication:options: and no options, sets *accepted
// to that answer and returns true. False, asking nothing, on older systems.
bool RequestCooperativeActivation(NSRunningApplication* target, bool* accepted);

}  // namespace workspace
}  // namespace platform
