#pragma once
// What the stage select and the bonus-stage select share: the layout
// "res/stage_select.csb" with its list of pages (nine stage frames to a
// page), the arrows and the swipe that turn the pages, the stage tap that
// starts a stage, and the settings button.
//
// Pages and percentages follow the entries that exist: a list of fewer than
// nine entries fills only those frames, and a single page is 0 %. The page
// to open on is clamped to the pages that exist. Once a tap that leaves the
// screen has been taken, further leaving taps are ignored.

#include <cstdint>
#include <vector>

#include "data/DataManager.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

// The touch state of one select screen. It outlives the screen, so that
// createScene can choose the page before the screen is built.
struct StageSelectSwipe {
  float listIndex = 0;  // page shown or being scrolled to
  float movedDisX = 0;  // touch start minus current position
  float movedDisY = 0;
  bool repeat = true;   // still a tap, or just after a page move
  std::int64_t touchStartFrame = 0;
  engine::Vec2 touchStart;
};

class StageSelectLayer : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "res/stage_select.csb";
  static constexpr int kStagesPerPage = 9;
  // A swipe turns the page beyond this distance whatever its speed, or
  // beyond the flick distance within the flick time (0.3 s at 60 frames).
  static constexpr float kPageTurnDistance = 480;
  static constexpr float kFlickDistance = 48;
  static constexpr int kFlickFrames = 18;
  // A touch that moved this far is a drag, not a tap.
  static constexpr float kTapSlop = 5;

  // One stage bound to one frame of a page.
  struct stageItem {
    // `clearedFrame` is the frame drawn for a cleared stage.
    stageItem(engine::Node* page, int stageNumber, bool playable, int highScore, const char* clearedFrame);
    // 1 to 3 stars shown; any other value shows none.
    void makeStarLight(int stars);
    void showCleared(bool cleared);

    int stageNumber = 0;
    bool playable = false;
    int slot = 0;  // 1 to 9 on its page
    engine::ui::Layout* framePanel = nullptr;
    engine::ui::Text* numberLabel = nullptr;
    engine::Node* star1 = nullptr;
    engine::Node* star2 = nullptr;
    engine::Node* star3 = nullptr;
    int highScore = 0;

   private:
    const char* clearedFrame_;
  };

  ~StageSelectLayer() override;

  int pageCount() const;
  // The list's horizontal percentage that shows page `index`.
  float percentForPage(float index) const;

  void createStageItems(int count, const std::vector<DataManager::stageDataStruct>& list);
  // A new empty page appended to the list, or null when the layout is gone.
  engine::Node* createPanel();
  // The swipe listener, ahead of the widgets.
  void setCoordinatesGetter();
  bool judgeMovedPage() const;
  void moveLeft();
  void moveRight();

  const StageSelectSwipe& swipe() const { return swipe_; }
  bool isLeaving() const { return leaving_; }

  // What a select screen that can't be built opens instead; the app makes
  // it the title with a notice. Unset, the scene stays empty.
  using StandInScene = engine::Ref<engine::Scene> (*)();
  static void setStandInScene(StandInScene standIn);
  static StandInScene standInScene();

  std::vector<stageItem> stageItems;
  engine::Ref<engine::Node> rootNode;
  engine::ui::ListView* listView = nullptr;
  engine::ui::Button* scrollLeftButton = nullptr;
  engine::ui::Button* scrollRightButton = nullptr;

 protected:
  StageSelectLayer(StageSelectSwipe& swipe, const char* clearedFrame, bool bonus);

  // The scene of a select screen opening on the page of `stage`, named
  // `name`; the stand-in scene when the screen can't be built.
  template <class Screen>
  static engine::Ref<engine::Scene> sceneFor(StageSelectSwipe& swipe, int stage, const char* name) {
    swipe.listIndex = static_cast<float>((stage - 1) / kStagesPerPage);
    engine::Ref<Screen> layer = engine::create<Screen>();
    if (!layer && standInScene()) return standInScene()();
    engine::Ref<engine::Scene> scene = engine::Scene::create();
    scene->setTraceName(name);
    if (layer) scene->addChild(layer);
    return scene;
  }

  // Loads and places the root; false, with one log line, when the layout
  // can't be loaded or has no list of stages.
  bool loadRoot();
  void playRootLoop();
  // The settings button, the list and the arrows; `layoutHeight` is L of
  // the placement formulas.
  void placeSharedNodes(float layoutHeight);
  // Pages and items, the page to open on, the fade-in start, the swipe
  // listener and the arrows.
  void setUpList(const std::vector<DataManager::stageDataStruct>& list);
  // Tells the advertising facade where the icon rows go.
  void placeIconRows();
  // Entry: the screen view, the page, the fade-in and the music.
  void enterSelect(const char* screenName, const std::vector<engine::Node*>& fadeIn);

  // Takes the one leaving tap of this screen; false when one was taken.
  bool beginLeaving();
  // Whether a swipe's end may turn pages.
  virtual bool canTurnPages() const { return true; }
  virtual void afterMoveRight() {}
  // Whether an overlay of this screen is open (touches are then its own).
  bool overlayOpen() const;

  StageSelectSwipe& swipe_;

 private:
  void bindStageTap(engine::ui::Layout* framePanel, int stageNumber);
  void startStage(engine::ui::Layout* framePanel, int stageNumber);
  void openSettings();
  int selectedPage() const;
  void setArrowOpacity(engine::ui::Button* arrow, int opacity);

  const char* clearedFrame_;
  bool bonus_;
  bool leaving_ = false;
  engine::Ref<engine::TouchListener> listener_;
};
