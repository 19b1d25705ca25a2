/*
 * Writes events as JSON lines to one open file, stamped with the frame last set. Each line is
 * built whole in memory, with keys and text passed through jsonQuoted, and then written; with no
 * file open, trace returns before building anything.
 */
#include "engine/core/Trace.h"

#include <cstdio>
#include <type_traits>

namespace engine {
namespace {
std::FILE* traceFile = nullptr;
std::int64_t traceFrame = 0;
}  // namespace

bool openTraceFile(const std::string& path) {
  // Opening again closes the earlier file first, so its handle isn't lost.
  closeTraceFile();
  traceFile = std::fopen(path.c_str(), "w");
  return traceFile != nullptr;
}

void closeTraceFile() {
  if (traceFile) std::fclose(traceFile);
  traceFile = nullptr;
}

void setTraceFrame(std::int64_t frame) { traceFrame = frame; }

std::string jsonQuoted(std::string_view text) {
  std::string out = "\"";
  // Read as unsigned, so that UTF-8 bytes from 0x80 up aren't taken for negative control
  // characters and pass through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

void trace(std::string_view event, std::initializer_list<TraceField> fields) {
  if (!traceFile) return;
  std::string line = "{\"frame\":" + std::to_string(traceFrame) + ",\"event\":" + jsonQuoted(event);
  for (const auto& field : fields) {
    line += "," + jsonQuoted(field.key) + ":";
    std::visit(
        [&line](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string_view>) line += jsonQuoted(value);
          else if constexpr (std::is_same_v<T, bool>) line += value ? "true" : "false";
          else if constexpr (std::is_same_v<T, double>) {
            char number[32];
            // Six significant digits: 0.123456789 is written as 0.123457.
            std::snprintf(number, sizeof number, "%.6g", value);
            line += number;
          } else line += std::to_string(value);
        },
        field.value);
  }
  line += "}\n";
  std::fputs(line.c_str(), traceFile);
  // Flushed line by line, so that events before a crash can still be read.
  std::fflush(traceFile);
}

}  // namespace engine
