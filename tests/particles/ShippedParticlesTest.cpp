// The particle files the game ships, read by the engine's reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files/FileLocator.h"
#include "engine/particles/ParticleDescription.h"

namespace {

using namespace engine;

TEST(ParticleDescriptionTest, EveryShippedParticleFileIsValid) {
  // The loader and the texture check below take names relative to this root, so it has to be set
  // before the loop.
  FileLocator::shared().setResourceRoot(CLEAVIX_RESOURCE_DIR);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CLEAVIX_RESOURCE_DIR) + "/particle")) {
    if (entry.path().extension() != ".plist") continue;
    ++count;
    std::string error;
    const std::string name = "particle/" + entry.path().filename().string();
    const auto description = loadParticleDescription(name, &error);
    // A fatal check, because the next line dereferences description; the first file that fails to
    // load ends the test.
    ASSERT_TRUE(description.has_value()) << name << ": " << error;
    EXPECT_TRUE(FileLocator::shared().exists(description->texture)) << name << " uses " << description->texture;
  }
  // Without a count, a directory holding no plist files would pass with nothing checked.
  EXPECT_GE(count, 3);
  for (const char* needed : {"particle/particle_cut.plist", "particle/particle_star.plist", "particle/particle_smog.plist"})
    EXPECT_TRUE(FileLocator::shared().exists(needed)) << needed;
}

}  // namespace
