// An autorelease pool around a piece of work: what the frameworks autorelease inside it is
// released when the work returns. A thread without a pool of its own (a plain process's main
// thread, outside AppKit's event loop) never drains what is autoreleased on it.
#pragma once

namespace platform {

// Runs body(context) inside a pool of its own, drained when body returns. On the thread that
// calls it; pools nest.
void WithAutoreleasePool(void (*body)(void* context), void* context);

// The same for any callable.
template <typename Body>
void WithAutoreleasePool(Body& body) {
  WithAutoreleasePool([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

}  // namespace platform
