#pragma once
// Desktop stand-in for the icon-ad SDK's native bridge: one row of square
// icons at a time. Each call is traced.

#include <string_view>

#include "engine/core/Geometry.h"

class NendIconModule {
 public:
  // Starts a new row, replacing any other.
  static void createNADIconLoader(std::string_view apiKey, std::string_view spotID);
  // Places the row's `count` icons centred on `position` (design units).
  static void createNADIconViewPositionAndCount(engine::Vec2 position, int count);
  static void load();
  static void hideNADIconView();
  static void showNADIconView();
  static void resume();
  // Drops the row.
  static void release();
};
