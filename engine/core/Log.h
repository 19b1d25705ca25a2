#pragma once
// The engine's log: one line per call on standard error (standard output is
// kept for the trace lines that the Java bridge prints). Tests capture lines
// with a LogCapture to check or silence expected messages.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// printf-style; a newline is added.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While alive, lines go to this capture instead of standard error.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& fragment) const;

 private:
  friend void logLine(const char*, ...);
  std::vector<std::string> lines_;
  LogCapture* previous_ = nullptr;
};

}  // namespace engine
