/*
 * Locates the map fixtures and loads them for tests that expect success; a failed load is recorded
 * as a test failure and yields an empty map.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/tilemap/TileMapLoader.h"

inline std::string readerFixtureFolder() { return std::string(CLEAVIX_SOURCE_DIR) + "/tests/tilemap/fixtures"; }

inline engine::TileMap loadReaderFixture(const std::string& name) {
  engine::TileMapLoadResult loaded = engine::loadTileMapFile(readerFixtureFolder() + "/" + name);
  /* EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
     a value. The caller therefore runs on. */
  EXPECT_TRUE(loaded) << name << ": " << loaded.error.message;
  return loaded ? std::move(*loaded.map) : engine::TileMap{};
}
