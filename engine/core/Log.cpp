/*
 * Formats a message into a fixed buffer and gives it to the newest live LogCapture, or to stderr
 * without one. Captures nest through previous_, so they must end in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {
LogCapture* activeCapture = nullptr;
}

void logLine(const char* format, ...) {
  // vsnprintf cuts a longer message to 2047 characters.
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (activeCapture) {
    activeCapture->lines_.emplace_back(buffer);
    return;
  }
  std::fprintf(stderr, "%s\n", buffer);
}

LogCapture::LogCapture() : previous_(activeCapture) { activeCapture = this; }
LogCapture::~LogCapture() { activeCapture = previous_; }

bool LogCapture::contains(const std::string& fragment) const {
  for (const auto& line : lines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
