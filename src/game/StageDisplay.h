#pragma once
// The stage display: the bar at the top with the defeated enemies, the
// enemy total, the cuts left and the enemies needed for the first star,
// the menu button that pushes the pause menu, and on tall screens the
// band of text advertisements above it.

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

class PhysicsWorldScene;

class StageDisplay : public engine::Layer {
 public:
  // Builds the display on the stage (the layer named "naviLayer").
  static StageDisplay* build(PhysicsWorldScene& stage);
  // The display of that stage, or null before build.
  static StageDisplay* of(PhysicsWorldScene& stage);
  // Shows the stage's counters; the star animation starts with the first star.
  void refresh(PhysicsWorldScene& stage);
  // What the menu button's release does after its little bounce.
  void openPauseMenu();

  // The band's entries, first entry shown; empty when there is no band.
  const std::vector<DataManager::textAdString>& textAds() const { return textAds_; }
  bool starAnimationPlayed() const { return naviStarShown_; }
  engine::ui::Text* defeatedLabel = nullptr;
  engine::ui::Text* totalEnemiesLabel = nullptr;
  engine::ui::Text* cutsLeftLabel = nullptr;
  engine::ui::Button* menuButton = nullptr;

  static bool isTallScreen();
  // The entries of table "adtext" (or the game's own line with the weak
  // flag), shuffled as the stage does with the generator seeded by `seed`.
  static std::vector<DataManager::textAdString> loadTextAds(long seed);
  // A black band across the top of the window with one white line of text.
  static engine::Ref<engine::ui::Layout> makeTextAdBand(const std::string& text, engine::ui::Text** label);

 private:
  // False when the bar has no menu button (or no layout at all).
  bool buildBar(PhysicsWorldScene& stage);
  void buildTextAdBand(PhysicsWorldScene& stage);
  void showNextTextAd(engine::ui::Text& label);

  PhysicsWorldScene* stage_ = nullptr;
  engine::Node* bar_ = nullptr;
  std::vector<DataManager::textAdString> textAds_;
  bool naviStarShown_ = false;
};
