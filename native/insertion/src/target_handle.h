// The opaque handle of a captured focused element: JavaScript holds it and hands it back, and the
// add-on compares the element it holds with the one focused then (CFEqual tells two references
// to one element apart from references to others).
#pragma once

#include <napi.h>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace insertion {

// An external value that owns the element and releases it when collected. Tagged as this
// add-on's (napi_type_tag_object), so that a function given a handle back can tell it from any
// other external (napi_check_object_type_tag) before it reads the element.
Napi::Value NewTargetHandle(Napi::Env env, platform::CfPtr<AXUIElementRef> element);

// The element a handle made by NewTargetHandle holds, borrowed for as long as the handle lives;
// null for any other value. Throws only when a Node-API call fails (the result is then null).
AXUIElementRef TargetElementOf(Napi::Value handle);

}  // namespace insertion
