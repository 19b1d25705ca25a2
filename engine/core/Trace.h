#pragma once
// The host's trace: one JSON object per line, each with the frame number and
// an event name, for tests to read what happened in a headless run.
//   engine::trace("scene", {{"name", "TitleScene"}});
// writes {"frame":12,"event":"scene","name":"TitleScene"}.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using TraceValue = std::variant<std::string_view, std::int64_t, double, bool>;

struct TraceField {
  std::string_view key;
  TraceValue value;
  TraceField(std::string_view k, std::string_view v) : key(k), value(v) {}
  TraceField(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
  TraceField(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
  TraceField(std::string_view k, int v) : key(k), value(std::int64_t{v}) {}
  TraceField(std::string_view k, std::int64_t v) : key(k), value(v) {}
  TraceField(std::string_view k, double v) : key(k), value(v) {}
  TraceField(std::string_view k, bool v) : key(k), value(v) {}
};

// Writes nothing until a file is opened; returns false when it can't be.
bool openTraceFile(const std::string& path);
void closeTraceFile();
void trace(std::string_view event, std::initializer_list<TraceField> fields = {});

// The frame counter that stamps each line (the frame loop advances it).
void setTraceFrame(std::int64_t frame);

// JSON string escaping, shared with other writers of JSON lines.
std::string jsonQuoted(std::string_view text);

}  // namespace engine
