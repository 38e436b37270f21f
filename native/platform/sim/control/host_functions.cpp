// Which kind of host the simulated desktop's process is: one that runs a shared application, and
// with it the main run loop (an Electron main process), or a plain one (a Node.js process).
#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"

namespace simcontrol {

Napi::Value SetApplicationRunning(const Napi::CallbackInfo& info) {
  bool running;
  if (!ReadBoolean(info.Env(), Argument(info, 0), "setApplicationRunning: running", &running)) {
    return Napi::Value();
  }
  sim::SetApplicationRunning(running);
  return info.Env().Undefined();
}

}  // namespace simcontrol
