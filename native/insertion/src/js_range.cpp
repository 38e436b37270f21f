#include "js_range.h"

namespace insertion {

Napi::Object RangeObject(Napi::Env env, double location, double length) {
  Napi::Object range = Napi::Object::New(env);
  range.Set("location", location);
  range.Set("length", length);
  return range;
}

}  // namespace insertion
