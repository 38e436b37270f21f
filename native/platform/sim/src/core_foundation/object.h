// The object model behind every reference the simulated desktop hands out: reference counts,
// the registry of live objects, and the fault log of the ownership accounting.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sim/core_foundation.h"

namespace sim {

// Type identifiers, one per kind of object.
enum TypeId : CFTypeID {
  kTypeString = 7,
  kTypeNumber = 22,
  kTypeBoolean = 21,
  kTypeArray = 19,
  kTypeData = 20,
  kTypeDictionary = 18,
  kTypeRunLoop = 43,
  kTypeRunLoopSource = 46,
  kTypeRunLoopTimer = 47,
  kTypeRunLoopObserver = 45,
  kTypeHIDManager = 100,
  kTypeHIDDevice = 101,
  kTypeHIDElement = 102,
  kTypeHIDValue = 103,
  kTypeAXUIElement = 110,
  kTypeAXObserver = 111,
  kTypeAXValue = 112,
  kTypeCGEvent = 120,
  kTypeTISInputSource = 125,
  kTypeActivationObserver = 130,  // the workspace notification center's token
};

class Object {
 public:
  constexpr explicit Object(CFTypeID type) : type_(type) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  CFTypeID type() const { return type_; }
  // Called once when the last reference goes: give back what the object holds, so that the
  // tombstone kept for fault detection stays small.
  virtual void DropContents() {}
  virtual bool Equals(const Object& other) const { return this == &other; }
  virtual std::string Describe() const = 0;

 private:
  friend class Registry;
  CFTypeID type_;
  long refs_ = 1;
  bool immortal_ = false;
  bool released_ = false;
};

// Registers a new object with one reference owned by the caller; returns it.
template <typename T>
T* Adopt(T* object);
void Register(Object* object);
// Registers an object that is never counted nor released (constants, run loops).
void RegisterImmortal(Object* object);

// The live object behind a reference, or null after recording a fault that names the
// operation. A null reference is not a fault: it gives null silently.
Object* Lookup(CFTypeRef ref, const char* operation);
// As Lookup, and also checks the type.
Object* LookupTyped(CFTypeRef ref, CFTypeID type, const char* operation);
template <typename T>
T* As(CFTypeRef ref, CFTypeID type, const char* operation) {
  return static_cast<T*>(LookupTyped(ref, type, operation));
}

void Retain(Object* object);
void Release(Object* object);
void RecordFault(const std::string& fault);

// The registry's own lock. While a thread holds it no other thread can release an object, so a
// reference that another lock guards can be read under that lock, taken after this one, and
// retained before either is let go. Lock order: this, then the world.
std::unique_lock<std::recursive_mutex> LockObjects();

// Objects of static storage that exist before any call (the CFBoolean constants); the registry
// takes them as immortal when it starts.
std::vector<Object*> StaticObjects();

template <typename T>
T* Adopt(T* object) {
  Register(object);
  return object;
}

}  // namespace sim
