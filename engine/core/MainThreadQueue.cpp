/*
 * Collects tasks under a mutex and runs them in batches with the lock released, so a task may
 * itself post; that one waits for the next drain.
 */
#include "engine/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

namespace engine::main_thread {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> pending;
}  // namespace

void post(std::function<void()> task) {
  std::lock_guard lock(queueMutex);
  pending.push_back(std::move(task));
}

int drain() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(queueMutex);
    ready.swap(pending);
  }
  for (auto& task : ready) task();
  return static_cast<int>(ready.size());
}

}  // namespace engine::main_thread
