#pragma once
// What the desktop stand-ins of the advertising SDKs show at the moment:
// the bottom banner, the one row of icon ads, and a full-screen ad (an
// interstitial or the promotion wall) for a short while. The stand-ins
// change it; the placeholder drawing and the tests read it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

// The banner along the bottom edge: a 320 × 50 banner at 3 design units a
// point, on every screen.
inline constexpr float kBannerHeight = 150;

struct BannerPlacement {
  bool created = false;
  bool shown = false;
  std::string spot;
};

struct IconRowPlacement {
  std::string spot;
  engine::Vec2 center;  // design units
  int count = 0;        // 0 until the view was placed
  bool loaded = false;
  bool shown = true;
};

struct FullScreenPlacement {
  std::string label;  // what the placeholder says ("interstitial 170386")
  int framesLeft = 0;
  std::function<void()> onClose;
};

struct AdPlacements {
  // How long a full-screen placeholder stays: two seconds.
  static constexpr int kFullScreenFrames = 120;

  BannerPlacement banner;
  std::optional<IconRowPlacement> iconRow;
  std::vector<std::string> interstitialSpots;  // created so far
  std::optional<FullScreenPlacement> fullScreen;

  static AdPlacements& shared();

  bool bannerVisible() const { return banner.created && banner.shown; }
  bool iconsVisible() const { return iconRow && iconRow->loaded && iconRow->shown && iconRow->count > 0; }
  // One frame passes: a full-screen ad closes when its time is up.
  void advanceFrame();
  // Back to nothing created (a new run, tests).
  void reset();
};
