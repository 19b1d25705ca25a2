#include "engine/files/JsonText.h"

#include <exception>

namespace engine {
namespace {

// The deepest nesting of arrays and objects outside strings, counted only up
// to one past the limit.
bool nestsWithinLimit(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaximumJsonDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::optional<picojson::value> parseJsonText(std::string_view text) {
  if (text.empty() || !nestsWithinLimit(text)) return std::nullopt;
  picojson::value value;
  std::string error;
  try {
    picojson::parse(value, text.begin(), text.end(), &error);
  } catch (const std::exception&) {
    return std::nullopt;  // a number beyond a double's range
  }
  if (!error.empty()) return std::nullopt;
  return value;
}

}  // namespace engine
