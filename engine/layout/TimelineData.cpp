/*
 * Computes a property's value at a frame. locate finds the keyframe in force and the eased
 * progress to the next one, interpolated blends the two values, and the sampleAt overloads blend
 * or hold depending on the value type. The keyframe lists have to be sorted and non-empty, because
 * the code indexes into them without a check.
 */
#include "engine/layout/TimelineData.h"

#include <algorithm>
#include <cmath>

namespace engine {

float easedProgress(TimelineEase ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case TimelineEase::Linear: return t;
    // No progress until the next keyframe is reached, where locate moves on to that one.
    case TimelineEase::Hold: return 0;
    case TimelineEase::EaseIn: return t * t;
    case TimelineEase::EaseOut: return 1 - (1 - t) * (1 - t);
    case TimelineEase::EaseInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case TimelineEase::BackOut: {
      // Overshoots by about 10 % and settles: the pop of a dialog.
      constexpr float overshoot = 1.70158f;
      // u runs from -1 to 0, which pins both ends: t = 0 gives 1 - 2.70158 + 1.70158 = 0, and t =
      // 1 gives 1.
      const float u = t - 1;
      return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
    }
  }
  return t;
}

// With duplicate names the first one wins. The pointer is into animations, so it lasts no longer
// than that vector's contents.
const NamedAnimation* TimelineData::findAnimation(std::string_view name) const {
  for (const NamedAnimation& animation : animations)
    if (animation.name == name) return &animation;
  return nullptr;
}

namespace {

// The keyframe at or before `frame` (the first one when none is), and the
// eased progress towards the next one.
template <class Value>
std::pair<std::size_t, float> locate(const std::vector<Keyframe<Value>>& keys, int frame) {
  // With keyframes at 0, 10 and 20, frame 10 finds 20 as the next one, so index is 1 and the
  // progress 0.
  const auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](int f, const Keyframe<Value>& key) { return f < key.frame; });
  if (after == keys.begin()) return {0, 0.0f};
  const std::size_t index = static_cast<std::size_t>(after - keys.begin()) - 1;
  if (after == keys.end()) return {index, 0.0f};
  const Keyframe<Value>& from = keys[index];
  // At least 1: the next keyframe lies strictly after `frame`, and this one doesn't.
  const float span = static_cast<float>(after->frame - from.frame);
  return {index, easedProgress(from.ease, static_cast<float>(frame - from.frame) / span)};
}

float mix(float a, float b, float t) { return a + (b - a) * t; }
Vec2 mix(Vec2 a, Vec2 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, float t) {
  // BackOut can overshoot: 0 to 255 at progress 1.1 gives about 281, which would wrap in a byte
  // without the clamp.
  return static_cast<std::uint8_t>(std::clamp(std::lround(mix(a, b, t)), 0L, 255L));
}
Color3 mix(Color3 a, Color3 b, float t) {
  return {mixChannel(a.r, b.r, t), mixChannel(a.g, b.g, t), mixChannel(a.b, b.b, t)};
}

template <class Value>
Value interpolated(const std::vector<Keyframe<Value>>& keys, int frame) {
  const auto [index, t] = locate(keys, frame);
  if (t == 0.0f || index + 1 >= keys.size()) return keys[index].value;
  return mix(keys[index].value, keys[index + 1].value, t);
}

}  // namespace

Vec2 sampleAt(const std::vector<Keyframe<Vec2>>& keys, int frame) { return interpolated(keys, frame); }
float sampleAt(const std::vector<Keyframe<float>>& keys, int frame) { return interpolated(keys, frame); }
Color3 sampleAt(const std::vector<Keyframe<Color3>>& keys, int frame) { return interpolated(keys, frame); }
// Takes the keyframe in force and ignores the progress, as a flag can't be blended; images below
// do the same.
bool sampleAt(const std::vector<Keyframe<bool>>& keys, int frame) { return keys[locate(keys, frame).first].value; }
const std::string& sampleAt(const std::vector<Keyframe<std::string>>& keys, int frame) {
  return keys[locate(keys, frame).first].value;
}

}  // namespace engine
