'use strict';
// Takes an exception thrown by the host's ostwick callback where Node.js takes any callback's:
// to process.on('uncaughtException'), or without a handler to the process's end, the error
// printed. The add-on calls the callback from a thread-safe function, and for an add-on that
// declares a Node-API version below the experimental one (ostwick declares 8), Node turns an
// exception from that call into a DEP0168 warning and drops it, unless the host runs with
// --force-node-api-uncaught-exceptions-policy=true (node_napi_env__::CallbackIntoModule in
// Node's src/node_api.cc). So the callback handed to the add-on never throws: it throws the
// exception again from process.nextTick, outside the add-on's call. Internal to lib/.
function throwingToHost(callback) {
  // Anything but a function goes to the add-on as it is, which answers it with its TypeError.
  if (typeof callback !== 'function') return callback;
  return function (...args) {
    try {
      callback.apply(this, args);
    } catch (error) {
      process.nextTick(() => {
        throw error;
      });
    }
  };
}

// ostwick's start, with the host's callback so wrapped; the add-on's own start stays as it is.
function startThrowingToHost(start) {
  return (callback, ...rest) => start(throwingToHost(callback), ...rest);
}

module.exports = { startThrowingToHost };
