#include "core/state_lock.h"

namespace core {

std::unique_lock<std::mutex> LockState() {
  static std::mutex* lock = new std::mutex();  // never destroyed: callbacks may come during exit
  return std::unique_lock<std::mutex>(*lock);
}

}  // namespace core
