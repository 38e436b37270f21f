// The general pasteboard and the clipboard manager's history. An item is an object whose keys
// are its types, in order, and whose values are the data: a string (its UTF-8 bytes) or a
// Buffer. Read back, every value is a Buffer.
#include <napi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "arguments.h"
#include "functions.h"
#include "sim/pasteboard.h"

namespace simcontrol {
namespace {

bool ReadData(Napi::Env env, Napi::Value value, std::vector<std::uint8_t>* data) {
  if (value.IsString()) {
    std::string utf8;
    if (!ReadString8(env, value, "setPasteboard: data", &utf8)) return false;
    data->assign(utf8.begin(), utf8.end());
    return true;
  }
  if (value.IsBuffer()) {
    auto buffer = value.As<Napi::Buffer<std::uint8_t>>();
    data->assign(buffer.Data(), buffer.Data() + buffer.Length());
    return true;
  }
  FailType(env, "setPasteboard: each type's data must be a string or a Buffer");
  return false;
}

bool ReadItem(Napi::Env env, Napi::Value value, platform::pasteboard::Item* item) {
  if (!value.IsObject() || value.IsArray()) {
    FailType(env, "setPasteboard: each item must be an object of types and their data");
    return false;
  }
  Napi::Object object = value.As<Napi::Object>();
  Napi::Array types = object.GetPropertyNames();
  if (env.IsExceptionPending()) return false;
  for (uint32_t i = 0; i < types.Length(); ++i) {
    Napi::Value type = types.Get(i);
    platform::pasteboard::Representation representation;
    Napi::Value data;
    if (env.IsExceptionPending() ||
        !ReadString8(env, type, "setPasteboard: type", &representation.type) ||
        !Property(env, object, representation.type.c_str(), &data) ||
        !ReadData(env, data, &representation.data)) {
      return false;
    }
    item->push_back(std::move(representation));
  }
  return true;
}

Napi::Value ContentsValue(Napi::Env env, const platform::pasteboard::Contents& contents) {
  Napi::Array items = Napi::Array::New(env, contents.size());
  for (std::size_t i = 0; i < contents.size(); ++i) {
    Napi::Object item = Napi::Object::New(env);
    for (const platform::pasteboard::Representation& representation : contents[i]) {
      item.Set(representation.type,
               Napi::Buffer<std::uint8_t>::Copy(env, representation.data.data(),
                                                representation.data.size()));
    }
    items.Set(static_cast<uint32_t>(i), item);
  }
  return items;
}

}  // namespace

Napi::Value SetPasteboard(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Value argument = Argument(info, 0);
  if (!argument.IsArray()) return FailType(env, "setPasteboard: items must be an array");
  Napi::Array items = argument.As<Napi::Array>();
  platform::pasteboard::Contents contents;
  for (uint32_t i = 0; i < items.Length(); ++i) {
    platform::pasteboard::Item item;
    Napi::Value value = items.Get(i);
    if (env.IsExceptionPending() || !ReadItem(env, value, &item)) return Napi::Value();
    contents.push_back(std::move(item));
  }
  return Napi::Number::New(env, static_cast<double>(sim::SetPasteboard(contents)));
}

Napi::Value Pasteboard(const Napi::CallbackInfo& info) {
  return ContentsValue(info.Env(), sim::PasteboardContents());
}

Napi::Value PasteboardChangeCount(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), static_cast<double>(sim::PasteboardChangeCount()));
}

Napi::Value ClipboardHistory(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::vector<platform::pasteboard::Contents> history = sim::ClipboardHistory();
  Napi::Array entries = Napi::Array::New(env, history.size());
  for (std::size_t i = 0; i < history.size(); ++i) {
    entries.Set(static_cast<uint32_t>(i), ContentsValue(env, history[i]));
  }
  return entries;
}

}  // namespace simcontrol
