/*
 * Parses the text of an input script into a list of events sorted by frame. Each line is stripped
 * of its comment, split into words, checked and turned into one event, or for a swipe into a whole
 * run of them. The first bad line ends the parse with a message and an empty list, so a caller
 * gets either the full script or none of it.
 */
#include "InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace host {
namespace {

// Splits at any white space, so tabs work and the carriage return of a Windows line end
// disappears.
std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream stream{std::string(line)};
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

bool parseInteger(const std::string& word, std::int64_t& out) {
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data(), end, out);
  return error == std::errc() && stop == end;
}

// The whole word must be the number. The finite check turns away "inf", "nan" and values too large
// for a float, which strtof would accept. out is written even on failure.
bool parseNumber(const std::string& word, float& out) {
  char* stop = nullptr;
  out = std::strtof(word.c_str(), &stop);
  return stop == word.c_str() + word.size() && !word.empty() && std::isfinite(out);
}

// Bounds that keep every number of a script meaningful: the last frame
// (more than 190 days at 60 frames a second) leaves room for a swipe after
// it without overflow, and the longest swipe and the event budget keep a
// short line from asking for gigabytes.
constexpr std::int64_t kLastFrame = 1'000'000'000;
constexpr float kLongestSwipeFrames = 3600;
// Tested after each line, so the list can pass it by one swipe at most: 3602 events, a down, 3600
// moves and an up.
constexpr std::size_t kMostEvents = 1'000'000;

}  // namespace

ParsedScript parseInputScript(std::string_view text) {
  ParsedScript result;
  std::istringstream stream{std::string(text)};
  std::string line;
  int lineNumber = 0;
  // Drops the events gathered so far, so that an error never comes with half a script.
  auto fail = [&](const std::string& what) {
    result.events.clear();
    result.error = "line " + std::to_string(lineNumber) + ": " + what;
    return result;
  };
  while (std::getline(stream, line)) {
    ++lineNumber;
    // Cuts at the first "#" wherever it stands, so a screenshot path can't contain one.
    if (auto comment = line.find('#'); comment != std::string::npos) line.erase(comment);
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) continue;
    std::int64_t frame = 0;
    // Separates a number that is too large from a word that is no number. Twenty nines overflow
    // the integer, yet get the message about the limit; "-5" and "abc" fall through to the next
    // check.
    const bool digitsOnly = words[0].find_first_not_of("0123456789") == std::string::npos;
    if (digitsOnly && (!parseInteger(words[0], frame) || frame > kLastFrame))
      return fail("frame numbers go up to " + std::to_string(kLastFrame));
    if (!parseInteger(words[0], frame) || frame < 0) return fail("expected a frame number, found \"" + words[0] + "\"");
    if (words.size() < 2) return fail("a command must follow the frame number");
    const std::string& command = words[1];
    std::vector<float> numbers;
    auto needNumbers = [&](std::size_t count) {
      // The 2 stands for the frame number and the command, so extra words fail just like missing
      // ones.
      if (words.size() != count + 2) return false;
      numbers.clear();
      for (std::size_t i = 2; i < words.size(); ++i) {
        float value = 0;
        if (!parseNumber(words[i], value)) return false;
        numbers.push_back(value);
      }
      return true;
    };
    using Kind = ScriptEvent::Kind;
    if (command == "down" || command == "move" || command == "up") {
      if (!needNumbers(2)) return fail(command + " takes two coordinates: X Y");
      const Kind kind = command == "down" ? Kind::Down : command == "move" ? Kind::Move : Kind::Up;
      result.events.push_back({frame, kind, {numbers[0], numbers[1]}, {}});
    } else if (command == "swipe") {
      if (!needNumbers(5)) return fail("swipe takes X1 Y1 X2 Y2 D");
      const float duration = numbers[4];
      if (duration < 1 || duration != std::floor(duration)) return fail("swipe needs a whole number of frames D ≥ 1");
      if (duration > kLongestSwipeFrames)
        return fail("swipe lasts at most " + std::to_string(static_cast<int>(kLongestSwipeFrames)) + " frames");
      const engine::Vec2 from{numbers[0], numbers[1]}, to{numbers[2], numbers[3]};
      const auto frames = static_cast<std::int64_t>(duration);
      result.events.push_back({frame, Kind::Down, from, {}});
      // "10 swipe 0 0 100 0 4" presses at frame 10 and moves at frames 11 to 14 to x = 25, 50, 75
      // and 100. The last t is exactly 1, so the stroke ends on its target, and the release
      // follows in that same frame 14.
      for (std::int64_t i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        result.events.push_back({frame + i, Kind::Move, from + (to - from) * t, {}});
      }
      result.events.push_back({frame + frames, Kind::Up, to, {}});
    } else if (command == "background" || command == "foreground") {
      if (words.size() != 2) return fail(command + " takes no arguments");
      result.events.push_back({frame, command == "background" ? Kind::Background : Kind::Foreground, {}, {}});
    } else if (command == "screenshot") {
      if (words.size() != 3) return fail("screenshot takes one path (without spaces)");
      result.events.push_back({frame, Kind::Screenshot, {}, words[2]});
    } else {
      return fail("unknown command \"" + command + "\"");
    }
    if (result.events.size() > kMostEvents)
      return fail("the script has more than " + std::to_string(kMostEvents) + " events");
  }
  // Needed because a swipe's events can reach past the frames of later lines. It must be stable: a
  // swipe's last move and its release share a frame, and swapping them would lift the finger too
  // early.
  std::stable_sort(result.events.begin(), result.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return result;
}

}  // namespace host
