#pragma once
// What a particle system does, as read from its file: a plist-style XML
// dictionary of our own keys.
//
//   <plist version="1.0"><dict>
//     <key>texture</key>      <string>particle/dot.png</string>
//     <key>duration</key>     <real>0.2</real>       (seconds; -1: endless)
//     <key>emissionRate</key> <real>150</real>       (particles per second)
//     <key>startColor</key>   <array><real>1</real><real>0.9</real><real>0.6</real><real>1</real></array>
//     ...
//   </dict></plist>
//
// Every key is optional (the defaults below); an unknown key, a value of the
// wrong type or out of range makes the whole file invalid.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"

namespace engine {

struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;  // 0 to 1
  constexpr bool operator==(const ParticleColor&) const = default;
};

// Where live particles are kept: Free leaves them where they were emitted
// when the system moves (trails); Relative moves them with the system.
enum class ParticlePositions { Free, Relative };

struct ParticleDescription {
  std::string texture;                 // "texture": image file; empty draws squares
  int maxParticles = 100;              // "maxParticles": 1 to 10000 alive at once
  float duration = -1;                 // "duration": seconds of emission, -1 for ever
  float emissionRate = 50;             // "emissionRate": per second, 0 or more
  float life = 1, lifeVariance = 0;    // "life", "lifeVariance": seconds
  float speed = 100, speedVariance = 0;  // "speed", "speedVariance": units per second
  float angle = 90, angleVariance = 0;   // "angle", "angleVariance": degrees, 0 right, 90 up
  Vec2 gravity;                        // "gravity": [x, y] units per second²
  Vec2 positionVariance;               // "positionVariance": [x, y] units around the emitter
  float startSize = 16, startSizeVariance = 0;  // "startSize", "startSizeVariance": units
  float endSize = -1, endSizeVariance = 0;      // "endSize" (-1: as at the start), "endSizeVariance"
  float spin = 0, spinVariance = 0;    // "spin", "spinVariance": degrees per second, clockwise
  ParticleColor startColor, startColorVariance{0, 0, 0, 0};  // "startColor", "startColorVariance": [r, g, b, a]
  ParticleColor endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};  // "endColor", "endColorVariance"
  bool additive = false;               // "additive": add light instead of covering
  bool autoRemove = false;             // "autoRemove": leave the tree when finished
  ParticlePositions positions = ParticlePositions::Free;  // "positionType": "free" or "relative"
};

// Nothing (and the reason in *error) when the text is not a valid description.
std::optional<ParticleDescription> parseParticleDescription(std::string_view text, std::string* error);
// The file through the file locator's search.
std::optional<ParticleDescription> loadParticleDescription(std::string_view file, std::string* error);

}  // namespace engine
