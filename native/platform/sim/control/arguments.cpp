#include "arguments.h"

#include <cmath>

namespace simcontrol {

Napi::Value Fail(Napi::Env env, const std::string& message) {
  Napi::Error::New(env, message).ThrowAsJavaScriptException();
  return Napi::Value();
}

Napi::Value FailType(Napi::Env env, const std::string& message) {
  Napi::TypeError::New(env, message).ThrowAsJavaScriptException();
  return Napi::Value();
}

Napi::Value Argument(const Napi::CallbackInfo& info, size_t index) {
  return index < info.Length() ? info[index] : info.Env().Undefined();
}

bool ReadInteger(Napi::Env env, Napi::Value value, const char* what, int64_t* out) {
  if (!value.IsNumber()) {
    FailType(env, std::string(what) + " must be an integer");
    return false;
  }
  double number = value.As<Napi::Number>().DoubleValue();
  if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) {
    FailType(env, std::string(what) + " must be an integer");
    return false;
  }
  *out = static_cast<int64_t>(number);
  return true;
}

bool ReadBoolean(Napi::Env env, Napi::Value value, const char* what, bool* out) {
  if (!value.IsBoolean()) {
    FailType(env, std::string(what) + " must be a boolean");
    return false;
  }
  *out = value.As<Napi::Boolean>().Value();
  return true;
}

bool ReadString16(Napi::Env env, Napi::Value value, const char* what, std::u16string* out) {
  if (!value.IsString()) {
    FailType(env, std::string(what) + " must be a string");
    return false;
  }
  *out = value.As<Napi::String>().Utf16Value();
  return !env.IsExceptionPending();
}

bool ReadString8(Napi::Env env, Napi::Value value, const char* what, std::string* out) {
  if (!value.IsString()) {
    FailType(env, std::string(what) + " must be a string");
    return false;
  }
  *out = value.As<Napi::String>().Utf8Value();
  return !env.IsExceptionPending();
}

bool ReadOptions(const Napi::CallbackInfo& info, size_t index, const char* what,
                 Napi::Object* out) {
  Napi::Value value = Argument(info, index);
  if (value.IsUndefined()) return true;
  if (!value.IsObject()) {
    FailType(info.Env(), std::string(what) + " must be an object");
    return false;
  }
  *out = value.As<Napi::Object>();
  return true;
}

bool Property(Napi::Env env, Napi::Object options, const char* key, Napi::Value* out) {
  if (options.IsEmpty()) {
    *out = env.Undefined();
    return true;
  }
  *out = options.Get(key);
  return !env.IsExceptionPending();
}

namespace {

bool ReadNumberProperty(Napi::Env env, Napi::Object object, const char* key, const char* what,
                        double* out) {
  Napi::Value value;
  if (!Property(env, object, key, &value)) return false;
  if (!value.IsNumber()) {
    FailType(env, std::string(what) + "." + key + " must be a number");
    return false;
  }
  *out = value.As<Napi::Number>().DoubleValue();
  return true;
}

bool ReadObjectProperty(Napi::Env env, Napi::Object object, const char* key, Napi::Object* out) {
  Napi::Value value;
  if (!Property(env, object, key, &value)) return false;
  if (value.IsObject()) *out = value.As<Napi::Object>();
  return true;
}

}  // namespace

bool ReadElementValue(Napi::Env env, Napi::Value value, const char* what, sim::ElementValue* out) {
  if (value.IsNull() || value.IsUndefined()) {
    *out = sim::ElementValue::None();
    return true;
  }
  if (value.IsString()) {
    *out = sim::ElementValue::Text(value.As<Napi::String>().Utf16Value());
    return !env.IsExceptionPending();
  }
  if (value.IsNumber()) {
    *out = sim::ElementValue::Number(value.As<Napi::Number>().DoubleValue());
    return true;
  }
  if (value.IsBoolean()) {
    *out = sim::ElementValue::Boolean(value.As<Napi::Boolean>().Value());
    return true;
  }
  if (value.IsObject()) {
    Napi::Object object = value.As<Napi::Object>();
    Napi::Object range;
    Napi::Object point;
    if (!ReadObjectProperty(env, object, "range", &range) ||
        !ReadObjectProperty(env, object, "point", &point)) {
      return false;
    }
    double a = 0;
    double b = 0;
    if (!range.IsEmpty()) {
      if (!ReadNumberProperty(env, range, "location", what, &a) ||
          !ReadNumberProperty(env, range, "length", what, &b)) {
        return false;
      }
      *out = sim::ElementValue::Range(static_cast<CFIndex>(a), static_cast<CFIndex>(b));
      return true;
    }
    if (!point.IsEmpty()) {
      if (!ReadNumberProperty(env, point, "x", what, &a) ||
          !ReadNumberProperty(env, point, "y", what, &b)) {
        return false;
      }
      *out = sim::ElementValue::Point(a, b);
      return true;
    }
  }
  FailType(env, std::string(what) + " must be a string, number, boolean, {range}, {point} or null");
  return false;
}

}  // namespace simcontrol
