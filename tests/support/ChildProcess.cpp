/*
 * Starts a program with fork and exec, gathers its two output streams through pipes until both
 * close or the time is up, then reaps it and reports how it ended. Small helpers for temporary
 * directories and whole files go with it.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace test_support {

ProcessResult runProcess(const std::vector<std::string>& arguments, double timeLimitSeconds,
                         const std::vector<std::string>& extraEnvironment) {
  ProcessResult result;
  int outPipe[2], errPipe[2];
  // Without a command or a pipe nothing is started, and the result keeps its defaults, with exit
  // status −1.
  if (arguments.empty() || pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(errPipe[0]);
    for (const std::string& assignment : extraEnvironment) putenv(const_cast<char*>(assignment.c_str()));
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execvp needs a null pointer at the end of the list.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached when exec fails; _exit skips the exit handlers and buffers inherited from the
    // parent.
    _exit(127);
  }
  // While the parent held the write ends, its reads would never see the end of the streams.
  close(outPipe[1]);
  close(errPipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeLimitSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    // A timeout or an interrupted wait goes back to the deadline check.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  waitpid(child, &status, 0);
  // After a kill the status stays −1 and the signal is set.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cleavix-test-XXXXXX").string();
  // mkdtemp fills in the X's in place; on failure the path stays empty.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // With an error code, remove_all reports failures without throwing from the destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary);
  file << contents;
}

}  // namespace test_support
