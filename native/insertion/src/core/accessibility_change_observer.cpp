#include "core/accessibility_change_observer.h"

#include "platform/notification_center.h"

namespace insertion {
namespace {

// The observer pointer that the center hands back is the registration itself.
void Deliver(CFNotificationCenterRef, void* observer, CFNotificationName, const void*,
             CFDictionaryRef) {
  auto* self = static_cast<AccessibilityChangeObserver*>(observer);
  self->Notify();
}

}  // namespace

AccessibilityChangeObserver::AccessibilityChangeObserver(AccessibilityChanged changed,
                                                         void* context)
    : changed_(changed), context_(context) {
  CFNotificationCenterAddObserver(CFNotificationCenterGetDistributedCenter(), this, Deliver,
                                  CFSTR("com.apple.accessibility.api"), nullptr,
                                  CFNotificationSuspensionBehaviorDeliverImmediately);
}

AccessibilityChangeObserver::~AccessibilityChangeObserver() {
  CFNotificationCenterRemoveObserver(CFNotificationCenterGetDistributedCenter(), this,
                                     CFSTR("com.apple.accessibility.api"), nullptr);
}

void AccessibilityChangeObserver::Notify() const { changed_(context_); }

}  // namespace insertion
