// The general pasteboard on macOS, through AppKit. Compiled with ARC: everything is borrowed for
// the call, and the pool drains what the pasteboard hands out (item data can be large).
#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#include "platform/pasteboard.h"

namespace platform {
namespace pasteboard {
namespace {

NSPasteboardItem* ItemOf(const Item& item) {
  NSPasteboardItem* written = [[NSPasteboardItem alloc] init];
  for (const Representation& representation : item) {
    NSString* type = [[NSString alloc] initWithBytes:representation.type.data()
                                              length:representation.type.size()
                                            encoding:NSUTF8StringEncoding];
    if (type == nil) continue;
    NSData* data = [NSData dataWithBytes:representation.data.data()
                                  length:representation.data.size()];
    [written setData:data forType:type];
  }
  return written;
}

// clearContents returns the change count after the clearing; writing does not change it again.
bool Write(const Contents& contents, std::int64_t* changeCount) {
  NSPasteboard* pasteboard = [NSPasteboard generalPasteboard];
  *changeCount = [pasteboard clearContents];
  if (contents.empty()) return true;
  NSMutableArray<NSPasteboardItem*>* items = [NSMutableArray arrayWithCapacity:contents.size()];
  // An item without a type has nothing to write, and could fail the write of the others.
  for (const Item& item : contents) {
    if (!item.empty()) [items addObject:ItemOf(item)];
  }
  if ([items count] == 0) return true;
  const bool written = [pasteboard writeObjects:items];
  *changeCount = [pasteboard changeCount];
  return written;
}

}  // namespace

Contents Snapshot() {
  @autoreleasepool {
    Contents contents;
    for (NSPasteboardItem* item in [[NSPasteboard generalPasteboard] pasteboardItems]) {
      Item copied;
      for (NSPasteboardType type in [item types]) {
        const char* name = [type UTF8String];
        NSData* data = [item dataForType:type];
        if (name == nullptr || data == nil) continue;
        const auto* bytes = static_cast<const std::uint8_t*>([data bytes]);
        copied.push_back({name, std::vector<std::uint8_t>(bytes, bytes + [data length])});
      }
      contents.push_back(std::move(copied));
    }
    return contents;
  }
}

std::int64_t ChangeCount() {
  @autoreleasepool {
    return [[NSPasteboard generalPasteboard] changeCount];
  }
}

bool WriteItem(const Item& item, std::int64_t* changeCount) {
  @autoreleasepool {
    return Write(Contents{item}, changeCount);
  }
}

bool Restore(const Contents& contents, std::int64_t* changeCount) {
  @autoreleasepool {
    return Write(contents, changeCount);
  }
}

}  // namespace pasteboard
}  // namespace platform
