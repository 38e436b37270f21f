// The one simulated world.
#include "world/world.h"

#include "accessibility/ax_objects.h"

namespace sim {

World& TheWorld() {
  static World* world = new World();  // never destroyed: objects may die at exit
  return *world;
}

std::unique_lock<std::recursive_mutex> LockWorld() {
  return std::unique_lock<std::recursive_mutex>(TheWorld().mutex);
}

ApplicationRecord* FindApplication(World& world, pid_t pid) {
  for (ApplicationRecord& record : world.applications) {
    if (record.application.pid == pid) return &record;
  }
  return nullptr;
}

ElementRecord* FindElement(World& world, int element) {
  auto it = world.elements.find(element);
  return it != world.elements.end() ? &it->second : nullptr;
}

void PostValueChanged(pid_t pid, int element) {
  int poster = element;
  bool alsoOnItself = false;
  {
    auto lock = LockWorld();
    ElementRecord* record = FindElement(TheWorld(), element);
    if (record != nullptr && record->valueChangesPostedOn) {
      poster = *record->valueChangesPostedOn;
      alsoOnItself = record->valueChangesAlsoOnItself && poster != element;
    }
  }
  // WebKit posts the change of editable web content on the page's web area, which the callback
  // then names, and then on the edited element when that is another one, as a text control is
  // (postUserInfoForChanges in AXObjectCacheMac.mm); AppKit's fields post their own.
  QueueNotification(pid, poster, u"AXValueChanged");
  if (alsoOnItself) QueueNotification(pid, element, u"AXValueChanged");
}

pid_t KeyFocusPid(const World& world) {
  return world.keyFocus != 0 ? world.keyFocus : world.frontmost;
}

std::string ElementLabel(pid_t pid, int element) {
  if (element == kSystemWideElement) return "systemwide";
  return std::to_string(pid) + "/" + (element == 0 ? std::string("app") : std::to_string(element));
}

ElementValue ElementValue::Text(std::u16string text) {
  ElementValue value;
  value.kind = Kind::kText;
  value.text = std::move(text);
  return value;
}

ElementValue ElementValue::Number(double number) {
  ElementValue value;
  value.kind = Kind::kNumber;
  value.number = number;
  return value;
}

ElementValue ElementValue::Boolean(bool boolean) {
  ElementValue value;
  value.kind = Kind::kBoolean;
  value.boolean = boolean;
  return value;
}

ElementValue ElementValue::Range(CFIndex location, CFIndex length) {
  ElementValue value;
  value.kind = Kind::kRange;
  value.range = {location, length};
  return value;
}

ElementValue ElementValue::Point(double x, double y) {
  ElementValue value;
  value.kind = Kind::kPoint;
  value.x = x;
  value.y = y;
  return value;
}

}  // namespace sim
