#pragma once
// The desktop's picture of the ad placements: labelled rectangles where the
// phone's SDKs would put their views (the banner along the bottom edge, the
// icon row at its centre, a full-screen ad over everything). Ads live above
// the game's scenes, so the layer is an overlay of the frame loop, outside
// every scene; a frame task counts down the full-screen ad and redraws the
// layer when the placements changed. While a full-screen ad is up it takes
// every touch, as the phone's views do.

#include <string>

#include "engine/core/Scene.h"

class AdPlaceholderLayer : public engine::Layer {
 public:
  static engine::Ref<AdPlaceholderLayer> create();

  // Rebuilds the rectangles from AdPlacements::shared() when they changed.
  void refresh();

 private:
  void addPlaceholder(const std::string& name, engine::Rect area, engine::Color4 fill, const std::string& label);
  std::string shownState_ = "none";
};

// Adds the layer to the frame loop's overlays (once; later calls do nothing
// until the loop is reset). The host calls it at start-up when it wants the
// placeholders drawn.
void showAdPlaceholders();
