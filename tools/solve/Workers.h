#pragma once
// Independent pieces of a search on every core: each worker is a forked
// copy of this process (the game's state is process-wide, so threads can't
// share it) that runs its share and hands back one text.

#include <functional>
#include <string>
#include <vector>

namespace solve {

// Runs `work(worker)` for worker = 0 .. count-1, each in its own process;
// the texts come back in worker order ("" for a worker that died).
std::vector<std::string> runInWorkers(int count, const std::function<std::string(int worker)>& work);

int workerCount();

}  // namespace solve
