#pragma once
// A particle system node. Each frame it emits at the described rate,
// moves its particles by their speed and the gravity, and fades and sizes
// them from their start to their end values over their life. The random
// spread is seeded from the frame counter and the system's creation order,
// so a headless run of the same frames looks the same every time.
//
// Emission starts when the node enters the running scene. A system with a
// duration stops emitting after it; once its last particle has died it is
// finished, and with auto-remove it then leaves its parent (with clean-up).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/particles/ParticleDescription.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

class ParticleSystem : public Node {
 public:
  // Null (with one log line) when the file is missing or not valid. The
  // file's description is shared through ParticleDescriptionStore.
  static Ref<ParticleSystem> create(std::string_view file);
  static Ref<ParticleSystem> create(const ParticleDescription& description);

  const ParticleDescription& getDescription() const { return *description_; }
  void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }

  // No more emission; live particles run out.
  void stopSystem();
  // Empties the system and starts emitting from the beginning.
  void resetSystem();
  bool isActive() const { return active_; }
  bool isFinished() const { return !active_ && particles_.empty(); }
  std::size_t getParticleCount() const { return particles_.size(); }
  // Where the live particles are, in world units.
  std::vector<Vec2> getParticlePositions() const;
  // Replaces the seed taken at creation (replays, tests).
  void setRandomSeed(std::uint64_t seed) { random_ = Random(seed); }

  void onEnter() override;
  void update(float dt) override;
  void draw(RenderContext& context, const Transform2D& world, float opacity) override;

 private:
  struct Particle {
    Vec2 position;  // world units when free, the node's units when relative
    Vec2 velocity;
    float age = 0, life = 1;
    float startSize = 0, endSize = 0;
    float rotation = 0, spin = 0;
    ParticleColor startColor, endColor;
  };
  class Random {
   public:
    explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    float unit();                 // [0, 1)
    float spread(float variance);  // [-variance, variance)
   private:
    std::uint64_t state_;
  };

  void emit(const Transform2D& world);
  ParticleColor randomColor(const ParticleColor& base, const ParticleColor& variance);

  static Ref<ParticleSystem> create(std::shared_ptr<const ParticleDescription> description, Ref<Texture> texture);

  std::shared_ptr<const ParticleDescription> description_;
  Ref<Texture> texture_;
  std::vector<Particle> particles_;
  // Kept from frame to frame so that drawing allocates nothing.
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  Random random_{0};
  float emissionCarry_ = 0;
  int elapsedFrames_ = 0;
  bool active_ = true;
  bool autoRemove_ = false;
};

}  // namespace engine
