// Particle systems frame by frame: emission over the duration, the cap,
// auto-removal, seeds, and particles that stay behind or move along.
#include <gtest/gtest.h>

#include <filesystem>

#include "ChildProcess.h"
#include "EngineTestSupport.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"
#include "engine/particles/ParticleDescriptionStore.h"
#include "engine/particles/ParticleSystem.h"

namespace {

using engine::testing::EngineTest;
using engine::testing::runFrames;
using namespace engine;

// Gives each test a scene and a description with easy numbers. Tests change the description first
// and call start() afterwards, since the system is created from it as it stands at that moment.
class ParticleSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = enterScene();
    // 60 a second: one particle per frame, each living 0.5 s (30 frames).
    description_.emissionRate = 60;
    description_.life = 0.5f;
    // At 60 frames a second this is one unit a frame.
    description_.speed = 60;
    description_.angle = 0;
  }
  Ref<ParticleSystem> start() {
    Ref<ParticleSystem> system = ParticleSystem::create(description_);
    scene_->addChild(system);
    return system;
  }
  Ref<Scene> scene_;
  ParticleDescription description_;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateForItsDurationThenRunsOut) {
  description_.duration = 0.25f;  // 15 frames
  Ref<ParticleSystem> system = start();
  runFrames(10);
  EXPECT_EQ(system->getParticleCount(), 10u);
  EXPECT_TRUE(system->isActive());
  runFrames(5);
  EXPECT_EQ(system->getParticleCount(), 15u);
  EXPECT_FALSE(system->isActive()) << "the duration is over";
  // Now 35 frames in: the earliest particles have outlived their 30 frames, while the last ones,
  // from frame 15, have not.
  runFrames(20);
  EXPECT_LT(system->getParticleCount(), 15u);
  // At frame 55 even the particle of frame 15 is gone, as its life ended around frame 45.
  runFrames(20);
  EXPECT_TRUE(system->isFinished());
  EXPECT_EQ(system->getParent(), scene_.get()) << "stays without auto-remove";
}

TEST_F(ParticleSystemTest, AutoRemoveLeavesTheTreeWithTheLastParticle) {
  description_.duration = 0.1f;
  description_.autoRemove = true;
  Ref<ParticleSystem> system = start();
  int frames = 0;
  // The count bounds the loop, so a system that is never removed fails the test and does not hang
  // it. The local reference keeps the system alive once it has left the tree.
  while (system->getParent() && frames < 200) {
    runFrames(1);
    ++frames;
  }
  EXPECT_EQ(system->getParent(), nullptr);
  // Six particles emitted over frames 1 to 6, the last one dies 30 frames on.
  EXPECT_EQ(frames, 36);
}

TEST_F(ParticleSystemTest, AnEndlessSystemKeepsItsCap) {
  description_.maxParticles = 12;
  // Two seconds are 120 frames, so no particle dies during the 100 below. Uncapped there would be
  // 100 of them; the cap holds the count at 12.
  description_.life = 2;
  Ref<ParticleSystem> system = start();
  runFrames(100);
  EXPECT_EQ(system->getParticleCount(), 12u);
  EXPECT_TRUE(system->isActive());
  system->stopSystem();
  // One frame more than a whole life, enough for the youngest particle to die with no new ones
  // emitted.
  runFrames(121);
  EXPECT_TRUE(system->isFinished());
  // A stopped system emits again after a reset, one particle a frame as before.
  system->resetSystem();
  runFrames(3);
  EXPECT_EQ(system->getParticleCount(), 3u);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  // Without a spread the seed would have nothing to decide, and different seeds would give equal
  // particles.
  description_.angleVariance = 180;
  description_.speedVariance = 40;
  auto positionsWith = [this](std::uint64_t seed) {
    Ref<ParticleSystem> system = start();
    // Set before the first frame runs, since particles draw on the random numbers as they are
    // emitted.
    system->setRandomSeed(seed);
    runFrames(20);
    auto positions = system->getParticlePositions();
    // Keeps the finished system from running along with the next one in the same scene.
    system->removeFromParent();
    return positions;
  };
  const auto first = positionsWith(42), again = positionsWith(42), other = positionsWith(43);
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmittedRelativeOnesFollow) {
  for (ParticlePositions kind : {ParticlePositions::Free, ParticlePositions::Relative}) {
    description_.positions = kind;
    // Standing still, a particle shows nothing but the effect of the system's own position.
    description_.speed = 0;
    Ref<ParticleSystem> system = start();
    system->setPosition(100, 100);
    runFrames(1);
    // No frame runs after this move, so the difference shows in the positions as they are read: a
    // free particle reports where it was emitted, a relative one where the system is now.
    system->setPosition(400, 100);
    const auto positions = system->getParticlePositions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], kind == ParticlePositions::Free ? Vec2(100, 100) : Vec2(400, 100));
    system->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, ParticlesMoveAndFallInWorldUnitsOfAScaledSystem) {
  description_.angle = 90;  // up
  description_.gravity = {0, -120};
  Ref<ParticleSystem> system = start();
  system->setRandomSeed(1);
  system->setScale(2);
  runFrames(1);
  // Stopped after one frame, so that the single particle's path can be followed alone.
  system->stopSystem();
  runFrames(30 - 1);  // the one particle's whole life but its last frame
  const auto positions = system->getParticlePositions();
  ASSERT_EQ(positions.size(), 1u);
  // 29 frames after emission at 120 units/s up (60 scaled by 2), pulled by
  // 240 units/s² down, stepped once per frame.
  const float dt = 1.0f / 60;
  float y = 0, v = 120;
  for (int i = 0; i < 29; ++i) {
    // Speed changes before position, as the system's steps do. The other order would end 240 * 29
    // / 3600 = 1.93 units higher, far outside the tolerance; this one ends at 29.
    v -= 240 * dt;
    y += v * dt;
  }
  EXPECT_NEAR(positions[0].y, y, 1e-3);
  EXPECT_NEAR(positions[0].x, 0, 1e-3);
}

TEST_F(ParticleSystemTest, AMissingOrBrokenFileGivesNull) {
  // Has to exist before the load, to catch the line that it logs.
  LogCapture log;
  EXPECT_FALSE(ParticleSystem::create("particle/none.plist"));
  EXPECT_TRUE(log.contains("particles particle/none.plist: file not found"));
}

// A stage starts two systems a frame for every block falling through the
// floor: the file must not be read and parsed each time.
TEST_F(ParticleSystemTest, SystemsOfOneFileShareItsDescriptionReadOnce) {
  test_support::TemporaryDirectory folder;
  std::filesystem::create_directory(folder.file("particle"));
  const auto withRate = [](const char* rate) {
    return std::string("<plist><dict><key>emissionRate</key><real>") + rate + "</real></dict></plist>";
  };
  const std::string file = folder.file("particle/shared.plist");
  // The names given to create() are relative to this root, so they now lead into the temporary
  // folder.
  FileLocator::shared().setResourceRoot(folder.path());
  // Starts from an empty store, whatever earlier tests have loaded.
  ParticleDescriptionStore::shared().purge();

  test_support::writeFile(file, withRate("10"));
  Ref<ParticleSystem> first = ParticleSystem::create("particle/shared.plist");
  test_support::writeFile(file, withRate("99"));
  Ref<ParticleSystem> second = ParticleSystem::create("particle/shared.plist");
  ASSERT_TRUE(first && second);
  // The addresses are compared, not the contents: both systems must refer to one object.
  EXPECT_EQ(&first->getDescription(), &second->getDescription());
  EXPECT_EQ(second->getDescription().emissionRate, 10) << "the file was read again";

  // Empties the store, so the next load reads the file with 99. The first system still holds the
  // old description, which therefore has to outlive its place in the store.
  ParticleDescriptionStore::shared().purge();
  Ref<ParticleSystem> afterPurge = ParticleSystem::create("particle/shared.plist");
  ASSERT_TRUE(afterPurge);
  EXPECT_EQ(afterPurge->getDescription().emissionRate, 99);
  EXPECT_EQ(first->getDescription().emissionRate, 10) << "a live system keeps its description";

  // A refused file is not remembered: mended, it loads.
  LogCapture log;
  // An unclosed element, refused by the parser. The same name is then written anew with no purge
  // in between, so a remembered failure would show.
  test_support::writeFile(folder.file("particle/mended.plist"), "<plist>");
  EXPECT_FALSE(ParticleSystem::create("particle/mended.plist"));
  test_support::writeFile(folder.file("particle/mended.plist"), withRate("5"));
  Ref<ParticleSystem> mended = ParticleSystem::create("particle/mended.plist");
  ASSERT_TRUE(mended);
  EXPECT_EQ(mended->getDescription().emissionRate, 5);
  // Leaves no descriptions from the temporary folder for later tests to find.
  ParticleDescriptionStore::shared().purge();
}

}  // namespace
