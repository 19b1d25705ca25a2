#pragma once
// Runs a program as a child process for tests: arguments as a list (no
// shell), standard output and error captured, a time limit.

#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
  int exitStatus = -1;   // -1 when it did not exit normally
  int signal = 0;        // the signal that ended it, if any
  bool timedOut = false;
  std::string output;    // standard output
  std::string errors;    // standard error
};

ProcessResult runProcess(const std::vector<std::string>& arguments, double timeLimitSeconds = 60,
                         const std::vector<std::string>& extraEnvironment = {});

// A fresh directory under the system's temporary folder, removed with the
// object.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

}  // namespace test_support
