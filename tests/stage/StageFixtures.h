/*
 * Builds a fixture's path from its bare name and loads the map, recording a test failure and
 * returning an empty map when the load fails.
 */
#pragma once
// Loading the stage fixtures of tests/stage/fixtures.

#include <gtest/gtest.h>

#include <string>

#include "engine/tilemap/TileMapLoader.h"

inline std::string stageFixturePath(const std::string& name) {
  return std::string(CLEAVIX_SOURCE_DIR) + "/tests/stage/fixtures/" + name + ".tmx";
}

inline engine::TileMap loadStageFixture(const std::string& name) {
  engine::TileMapLoadResult loaded = engine::loadTileMapFile(stageFixturePath(name));
  EXPECT_TRUE(loaded) << name << ": " << loaded.error.message;
  return loaded ? std::move(*loaded.map) : engine::TileMap{};
}
