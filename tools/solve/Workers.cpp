#include "Workers.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace solve {

// The cores this process may run on, which a CI runner may pin to fewer
// than the machine has.
int workerCount() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<std::string> runInWorkers(int count, const std::function<std::string(int worker)>& work) {
  std::vector<std::string> texts(static_cast<std::size_t>(count));
  std::vector<pid_t> children;
  std::vector<int> pipes;
  std::fflush(nullptr);
  for (int worker = 0; worker < count; ++worker) {
    int ends[2];
    if (pipe(ends) != 0) break;
    const pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      const std::string text = work(worker);
      std::size_t written = 0;
      while (written < text.size()) {
        const ssize_t n = write(ends[1], text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
      }
      close(ends[1]);
      _exit(0);
    }
    close(ends[1]);
    if (child < 0) {
      close(ends[0]);
      break;
    }
    children.push_back(child);
    pipes.push_back(ends[0]);
  }
  // Read every pipe to its end before waiting, so no child blocks on a full pipe.
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(pipes[i], buffer, sizeof buffer)) > 0) texts[i].append(buffer, static_cast<std::size_t>(n));
    close(pipes[i]);
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);
  return texts;
}

}  // namespace solve
