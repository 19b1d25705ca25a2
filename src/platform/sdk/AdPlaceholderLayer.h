#pragma once
// The desktop's picture of the ad placements: labelled rectangles where the
// phone's SDKs would put their views (the banner along the bottom edge, the
// icon row at its centre, a full-screen ad over everything). Ads live above
// the game's scenes, so the layer follows whichever scene is running: a task
// on the main-thread queue, once per frame, counts down the full-screen ad,
// redraws the layer when the placements changed, and moves it to the top of
// the running scene.

#include <string>

#include "engine/core/Scene.h"

class AdPlaceholderLayer : public engine::Layer {
 public:
  static constexpr const char* kName = "adPlaceholders";
  static constexpr int kZOrder = 1 << 30;

  static engine::Ref<AdPlaceholderLayer> create();

  // Rebuilds the rectangles from AdPlacements::shared() when they changed.
  void refresh();

 private:
  void addPlaceholder(const std::string& name, engine::Rect area, engine::Color4 fill, const std::string& label);
  std::string shownState_ = "none";
};

// Starts the per-frame task (once; later calls do nothing). The host calls
// it at start-up when it wants the placeholders drawn.
void showAdPlaceholders();
