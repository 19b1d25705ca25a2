#pragma once
// The timeline of a layout file as plain data, read once per file: for each
// animated node (by its key) and property, keyframes by frame number.
//
// A property's value at frame f: before its first keyframe, the first
// keyframe's value; after its last, the last one's; between two keyframes,
// the earlier one's easing carries the value to the later one. Visibility
// and images change at their keyframes (they hold until the next one).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

enum class TimelineEase : std::uint8_t { Linear, Hold, EaseIn, EaseOut, EaseInOut, BackOut };

// Progress t (0 to 1) of a segment after easing.
float easedProgress(TimelineEase ease, float t);

template <class Value>
struct Keyframe {
  int frame = 0;
  Value value{};
  TimelineEase ease = TimelineEase::Linear;
};

struct NodeTrack {
  int nodeKey = 0;
  std::vector<Keyframe<Vec2>> position;
  std::vector<Keyframe<Vec2>> scale;
  std::vector<Keyframe<float>> rotation;  // degrees, clockwise
  std::vector<Keyframe<float>> opacity;   // 0 to 255
  std::vector<Keyframe<Color3>> color;
  std::vector<Keyframe<bool>> visible;
  std::vector<Keyframe<std::string>> image;
};

struct NamedAnimation {
  std::string name;
  int start = 0;
  int end = 0;
};

// The largest frame number a file may use.
inline constexpr int kMaxTimelineFrame = 1'000'000;

struct TimelineData {
  // Which file's nodes the tracks refer to (the file's full path).
  std::string sourceFile;
  int frameRate = 60;
  int duration = 0;  // the last frame
  std::vector<NodeTrack> tracks;
  std::vector<NamedAnimation> animations;

  const NamedAnimation* findAnimation(std::string_view name) const;
};

// The value of a property at a frame; the keyframes are sorted by frame
// and not empty.
Vec2 sampleAt(const std::vector<Keyframe<Vec2>>& keys, int frame);
float sampleAt(const std::vector<Keyframe<float>>& keys, int frame);
Color3 sampleAt(const std::vector<Keyframe<Color3>>& keys, int frame);
bool sampleAt(const std::vector<Keyframe<bool>>& keys, int frame);
const std::string& sampleAt(const std::vector<Keyframe<std::string>>& keys, int frame);

}  // namespace engine
