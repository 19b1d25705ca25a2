/*
 * Simulates a node's particles from a shared, read-only description and draws them as one batch of
 * quads. All creation paths end in the private create, which seeds the random source and reserves
 * room. Once the node has entered the scene and scheduled itself, update ages and moves the
 * particles, drops the dead ones and then calls emit for new ones. Free particles are stored in
 * world units and relative ones in the node's units, so emit, update, getParticlePositions and
 * draw must all branch on the same setting.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleDescriptionStore.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {

std::uint64_t nextCreationNumber() {
  static std::uint64_t count = 0;
  return ++count;
}

float lerp(float from, float to, float t) { return from + (to - from) * t; }

// Adding 0.5 before the cast rounds to the nearest step instead of down: 0.5 gives 127.5 + 0.5 =
// 128. The clamp keeps the cast within a byte.
std::uint8_t channel(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

float ParticleSystem::Random::unit() {
  // xorshift64*: small, fast and the same on every machine.
  state_ ^= state_ >> 12;
  // Shifts and xors can never leave a zero state, which is why the constructor replaces a zero
  // seed.
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The shift keeps the top 24 bits of the product. A float holds any 24-bit integer exactly, so
  // the quotient is never rounded up to 1.
  return static_cast<float>((state_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1ull << 24);
}

// With a variance of 10, a unit() of 0.25 gives 10 * (0.5 - 1) = -5. A zero variance still uses up
// one number of the sequence.
float ParticleSystem::Random::spread(float variance) { return variance * (unit() * 2.0f - 1.0f); }

Ref<ParticleSystem> ParticleSystem::create(std::string_view file) {
  std::string error;
  ParticleDescriptionStore::Loaded loaded = ParticleDescriptionStore::shared().load(file, &error);
  if (!loaded.description) {
    // The name is printed with an explicit length because a string_view need not end in a zero
    // byte.
    logLine("particles %.*s: %s", static_cast<int>(file.size()), file.data(), error.c_str());
    return nullptr;
  }
  return create(std::move(loaded.description), std::move(loaded.texture));
}

Ref<ParticleSystem> ParticleSystem::create(const ParticleDescription& description) {
  // This path does not go through ParticleDescriptionStore: the description is copied and the
  // texture looked up for each system made.
  Ref<Texture> texture = description.texture.empty() ? nullptr : TextureStore::shared().load(description.texture);
  return create(std::make_shared<const ParticleDescription>(description), std::move(texture));
}

Ref<ParticleSystem> ParticleSystem::create(std::shared_ptr<const ParticleDescription> description, Ref<Texture> texture) {
  Ref<ParticleSystem> system = engine::create<ParticleSystem>();
  system->autoRemove_ = description->autoRemove;
  system->texture_ = std::move(texture);
  const auto frame = static_cast<std::uint64_t>(FrameLoop::shared().frame());
  // The creation number keeps systems made in the same frame from sharing a seed.
  system->random_ = Random((frame << 20) ^ (nextCreationNumber() * 0x9e3779b97f4a7c15ull));
  // update never lets the list grow past maxParticles, so the push_back in emit does not
  // reallocate.
  system->particles_.reserve(static_cast<std::size_t>(description->maxParticles));
  // Moved last, because the lines above still read the parameter.
  system->description_ = std::move(description);
  return system;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::stopSystem() {
  active_ = false;
  emissionCarry_ = 0;
}

// The random state is not rewound, so a second run differs from the first unless setRandomSeed is
// called as well.
void ParticleSystem::resetSystem() {
  particles_.clear();
  active_ = true;
  emissionCarry_ = 0;
  elapsedFrames_ = 0;
}

ParticleColor ParticleSystem::randomColor(const ParticleColor& base, const ParticleColor& variance) {
  auto pick = [this](float value, float spread) { return std::clamp(value + random_.spread(spread), 0.0f, 1.0f); };
  // Braced initialisers are evaluated left to right, so the four random draws are made in the
  // order r, g, b, a.
  return {pick(base.r, variance.r), pick(base.g, variance.g), pick(base.b, variance.b), pick(base.a, variance.a)};
}

void ParticleSystem::emit(const Transform2D& world) {
  const ParticleDescription& d = *description_;
  Particle particle;
  const Vec2 offset(random_.spread(d.positionVariance.x), random_.spread(d.positionVariance.y));
  const float radians = degreesToRadians(d.angle + random_.spread(d.angleVariance));
  const float speed = d.speed + random_.spread(d.speedVariance);
  Vec2 velocity(std::cos(radians) * speed, std::sin(radians) * speed);
  float sizeScale = 1;
  if (d.positions == ParticlePositions::Free) {
    // Kept in world units from here on, so the system can move away.
    particle.position = world.apply(offset);
    velocity = world.applyToVector(velocity);
    // draw does not apply the node's transform to free particles, so its scale is built into the
    // size here. It is measured along the x axis: a node scaled by 2 turns a size of 10 into 20.
    sizeScale = world.applyToVector({1, 0}).length();
  } else {
    particle.position = offset;
  }
  particle.velocity = velocity;
  // The variance could push the life to zero or below, and draw divides by it, so a particle gets
  // at least one frame.
  particle.life = std::max(kFrameSeconds, d.life + random_.spread(d.lifeVariance));
  particle.startSize = std::max(0.0f, d.startSize + random_.spread(d.startSizeVariance)) * sizeScale;
  // A negative end size means the particle keeps its start size, which already includes sizeScale
  // and must not be multiplied again.
  particle.endSize = d.endSize < 0 ? particle.startSize
                                   : std::max(0.0f, d.endSize + random_.spread(d.endSizeVariance)) * sizeScale;
  particle.spin = d.spin + random_.spread(d.spinVariance);
  particle.startColor = randomColor(d.startColor, d.startColorVariance);
  particle.endColor = randomColor(d.endColor, d.endColorVariance);
  particles_.push_back(particle);
}

void ParticleSystem::update(float dt) {
  const ParticleDescription& d = *description_;
  const Transform2D world = nodeToWorldTransform();
  // Free particles move in world units, so the gravity is converted too, each frame, and follows
  // the node as it turns or scales.
  const Vec2 gravity = d.positions == ParticlePositions::Free ? world.applyToVector(d.gravity) : d.gravity;
  for (Particle& particle : particles_) {
    particle.age += dt;
    // Velocity changes before position, so this frame's gravity already counts in this frame's
    // move.
    particle.velocity += gravity * dt;
    particle.position += particle.velocity * dt;
    particle.rotation += particle.spin * dt;
  }
  // Dying particles go before emission so that their places under maxParticles can be refilled in
  // the same frame.
  std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.life; });

  if (active_) {
    ++elapsedFrames_;
    // The fraction is carried over: at 1.5 particles a frame, one is emitted and 0.5 kept, then
    // 0.5 + 1.5 = 2 are emitted in the next frame.
    emissionCarry_ += d.emissionRate * dt;
    while (emissionCarry_ >= 1.0f) {
      emissionCarry_ -= 1.0f;
      // When the system is full the particle is skipped but its share of the carry is still spent,
      // so no burst builds up for later.
      if (particles_.size() < static_cast<std::size_t>(d.maxParticles)) emit(world);
    }
    // Time is counted in updates, not in dt, and the update that reaches the limit has already
    // emitted. A negative duration never ends.
    if (d.duration >= 0 && elapsedFrames_ >= framesFor(d.duration)) stopSystem();
  }
  // Kept as the last statement: the parent may hold the last reference, so no member may be
  // touched after the removal.
  if (autoRemove_ && isFinished()) removeFromParent(true);
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
  const bool free = description_->positions == ParticlePositions::Free;
  const Transform2D world = nodeToWorldTransform();
  std::vector<Vec2> positions;
  positions.reserve(particles_.size());
  for (const Particle& particle : particles_) positions.push_back(free ? particle.position : world.apply(particle.position));
  return positions;
}

void ParticleSystem::draw(RenderContext& context, const Transform2D& world, float opacity) {
  if (particles_.empty() || opacity <= 0) return;
  const bool free = description_->positions == ParticlePositions::Free;
  const Color3 tint = getColor();
  std::vector<Vertex>& vertices = vertices_;
  std::vector<int>& indices = indices_;
  vertices.clear();
  indices.clear();
  static constexpr Vec2 kCorners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const Particle& particle : particles_) {
    const float t = std::clamp(particle.age / particle.life, 0.0f, 1.0f);
    const float size = lerp(particle.startSize, particle.endSize, t);
    if (size <= 0) continue;
    const Color4 color(channel(lerp(particle.startColor.r, particle.endColor.r, t) * tint.r / 255.0f),
                       channel(lerp(particle.startColor.g, particle.endColor.g, t) * tint.g / 255.0f),
                       channel(lerp(particle.startColor.b, particle.endColor.b, t) * tint.b / 255.0f),
                       channel(lerp(particle.startColor.a, particle.endColor.a, t) * opacity));
    // Negated so that a positive spin turns clockwise with y upwards.
    const float radians = -degreesToRadians(particle.rotation);
    // The size is folded into both factors, so each corner is scaled and turned in one step: at
    // size 10 without rotation, (-0.5, -0.5) becomes (-5, -5).
    const float cosine = std::cos(radians) * size, sine = std::sin(radians) * size;
    const int first = static_cast<int>(vertices.size());
    for (int corner = 0; corner < 4; ++corner) {
      const Vec2 c = kCorners[corner];
      const Vec2 local = particle.position + Vec2(c.x * cosine - c.y * sine, c.x * sine + c.y * cosine);
      vertices.push_back({free ? local : world.apply(local), color, kUvs[corner]});
    }
    // Two triangles share the diagonal from corner 0 to corner 2. The second quad drawn gets 4, 5,
    // 6, 4, 6, 7; first comes from the vertex count because particles without a size add no
    // vertices.
    for (int index : {0, 1, 2, 0, 2, 3}) indices.push_back(first + index);
  }
  context.drawTriangles(texture_.get(), vertices, indices,
                        description_->additive ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace engine
