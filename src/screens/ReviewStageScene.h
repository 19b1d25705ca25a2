#pragma once
// The select screen of the bonus stages, opened once the player has
// reviewed the app: the stage select's pages and frames, fed from the
// bonus progress ("userreviewstate"), over a background of its own, with a
// back button to the stage select and a popup, shown once, that announces
// the newly opened bonus stages.

#include "screens/StageSelectLayer.h"

class ReviewStageScene : public StageSelectLayer {
 public:
  // A scene whose list opens on the page of bonus stage `stage` (clamped
  // to the pages that exist); the scene is empty when it can't be built.
  static engine::Ref<engine::Scene> createScene(int stage);
  static float listIndex();
  // The layout's design height, L of the placement formulas here.
  static constexpr float kDesignHeight = 1704;

  ReviewStageScene();
  bool init() override;
  void onEnterTransitionDidFinish() override;

  void onTouchTransitionPanel(engine::ui::Widget* sender, engine::ui::TouchEventKind type);

  engine::Ref<engine::Node> backgroundNode;
  engine::Ref<engine::Node> releasePopup;

 private:
  static std::vector<DataManager::stageDataStruct> bonusStages();
  void loadBackground();
  void placeOwnNodes();
  void openReleasePopup();
};
