#include "unit_string.h"

#include <string>
#include <vector>

#include "arguments.h"

namespace simcontrol {

Napi::Value UnitString(Napi::Env env, std::u16string_view units, const char* what) {
  Napi::Value stringValue = env.Global().Get("String");
  if (!stringValue.IsFunction()) return Fail(env, std::string(what) + ": String is not a function");
  Napi::Object stringClass = stringValue.As<Napi::Object>();
  Napi::Value fromCharCodeValue = stringClass.Get("fromCharCode");
  if (!fromCharCodeValue.IsFunction()) {
    return Fail(env, std::string(what) + ": String.fromCharCode is not a function");
  }
  Napi::Function fromCharCode = fromCharCodeValue.As<Napi::Function>();
  // Each call passes every unit as an argument, so a long text goes in pieces, joined at the end.
  constexpr std::size_t kPiece = 4096;
  Napi::Array pieces = Napi::Array::New(env);
  std::size_t start = 0;
  do {
    std::size_t end = std::min(units.size(), start + kPiece);
    std::vector<napi_value> codes;
    for (std::size_t i = start; i < end; ++i) codes.push_back(Napi::Number::New(env, units[i]));
    Napi::Value piece = fromCharCode.Call(stringClass, codes.size(), codes.data());
    if (piece.IsEmpty()) return Napi::Value();
    pieces.Set(pieces.Length(), piece);
    start = end;
  } while (start < units.size());
  if (pieces.Length() == 1) return pieces.Get(0u);
  Napi::Value join = pieces.Get("join");
  if (!join.IsFunction()) return Fail(env, std::string(what) + ": Array join is not a function");
  return join.As<Napi::Function>().Call(pieces, {Napi::String::New(env, "")});
}

}  // namespace simcontrol
