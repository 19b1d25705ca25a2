#pragma once
// The map of the normal stages: one page per area, nine stage frames to a
// page. Locked stages are dimmed; turning onto the first locked area opens
// a popup that tells how many more stages of the area before must be
// cleared. The review button leads to the bonus stages, asking for a review
// of the app first; a settings and a promotion-wall button sit on top.

#include "screens/StageSelectLayer.h"
#include "ui/CsbFileManager.h"

class ChooseStageScene : public StageSelectLayer {
 public:
  // A scene whose list opens on the page of `stage` (clamped to the pages
  // that exist); the scene is empty when the layer can't be built.
  static engine::Ref<engine::Scene> createScene(int stage);
  // The page that the next or current screen opens on.
  static float listIndex();

  ChooseStageScene();
  bool init() override;
  void onEnterTransitionDidFinish() override;

  void showLocked();
  void deletePopUp();
  void reviewButtonPressed(engine::ui::Widget* sender, engine::ui::TouchEventKind type);

  // Zero-based index of the first locked stage; 0 while there is none.
  int firstLockedIndex = 0;
  engine::Ref<engine::Node> lockedPopup;
  bool canTurnPage = true;
  CsbFileManager csbManager;

 protected:
  bool canTurnPages() const override { return canTurnPage; }
  void afterMoveRight() override;

 private:
  std::vector<DataManager::stageDataStruct> shownStages();
  void placeOwnNodes(float layoutHeight);
  void createLockedPopup();
  void closeLockedPopup();
  void setBadgePressed(bool pressed);
  void openReviewPrompt();
  void agreeToReview();
};
