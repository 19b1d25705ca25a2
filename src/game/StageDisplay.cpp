/*
 * Builds and feeds the layer that lies over a running stage. The build step loads the bar layout,
 * looks up its labels and menu button, and on tall screens adds a band of advertisements; later
 * refreshes copy the stage's counters into whichever labels were found. The band's entries live in
 * textAds_, whose front is the one on show. A repeating action rotates that list, and both the
 * band's tap and the menu button's release read its front. The band is a child of the stage, not
 * of this layer, yet its callbacks use this layer.
 */
#include "game/StageDisplay.h"

#include "db/AdTextDAO.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneStack.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "game/PhysicsWorldScene.h"
#include "game/PlayArea.h"
#include "game/PopupMenu.h"
#include "game/StageRandom.h"
#include "game/StageSceneChanges.h"
#include "engine/host/FrameLoop.h"
#include "platform/NativeLauncher.h"
#include "ui/CsbFileManager.h"
#include "ui/SoundManager.h"

namespace {

constexpr const char* kDisplayLayout = "res/main.csb";
constexpr const char* kFont = "font/logotypejp_mp_m_1.ttf";
constexpr const char* kWeakFlagText = "閃きと直感の爽快パズル TROVA";
constexpr float kTextAdSeconds = 10.0f;

DataManager& data() { return *DataManager::getInstance(); }
engine::Size window() { return engine::Screen::shared().windowSize(); }

// Gives null for a null parent and for a child of another type, so lookups can be chained: without
// "Panel_1" the labels and the button simply come out null.
template <class T>
T* childOf(engine::Node* parent, const char* name) {
  return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

}  // namespace

bool StageDisplay::isTallScreen() { return play_area::isTallScreen(window().height); }

StageDisplay* StageDisplay::of(PhysicsWorldScene& stage) {
  return dynamic_cast<StageDisplay*>(stage.getChildByName("naviLayer"));
}

StageDisplay* StageDisplay::build(PhysicsWorldScene& stage) {
  auto display = engine::create<StageDisplay>();
  display->stage_ = &stage;
  display->setName("naviLayer");
  // The stage holds the layer as its child, which keeps the plain pointer returned below valid.
  // Order 4 puts it under the text band, which is added at 5.
  stage.addChild(display, 4);
  if (!display->buildBar(stage)) {
    // Without the menu button the stage holds the player until its end.
    // The stage is still being made: the change back waits for its entry.
    engine::logLine("stage display: %s has no menu button; back to the select", kDisplayLayout);
    display->runAction(engine::act::call(stage_scene_changes::leaveForSelect));
  }
  if (isTallScreen()) display->buildTextAdBand(stage);
  return display.get();
}

// The two failures differ: without a layout nothing is added, while without a button the bar is
// already on screen with its labels in use.
bool StageDisplay::buildBar(PhysicsWorldScene& stage) {
  engine::Ref<engine::Node> bar = engine::LayoutLoader::createNode(kDisplayLayout);
  if (!bar) return false;
  bar_ = bar.get();
  bar->setName("naviBar");
  const engine::Size size = window();
  // One factor fits the width and keeps the proportions: a layout 640 wide in a window 960 wide is
  // scaled by 1.5. A layout of zero width is left unscaled, which avoids a division by zero.
  if (bar->getContentSize().width > 0) bar->setScale(size.width / bar->getContentSize().width);
  bar->setAnchorPoint({0.5f, 1.0f});
  bar->setPosition(size.width * 0.5f, play_area::displayTop(size.height));
  addChild(bar);

  auto* panel = childOf<engine::ui::Layout>(bar_, "Panel_1");
  // The bar lies over the play field; strokes that start on it still cut.
  if (panel) panel->setSwallowTouches(false);
  cutsLeftLabel = childOf<engine::ui::Text>(panel, "text_002");
  defeatedLabel = childOf<engine::ui::Text>(panel, "text_001_0");
  totalEnemiesLabel = childOf<engine::ui::Text>(panel, "text_001");
  if (auto* threshold = childOf<engine::ui::Text>(panel, "text_005"))
    threshold->setString(std::to_string(stage.starThreshold1));

  menuButton = childOf<engine::ui::Button>(panel, "button_menu");
  if (!menuButton) return false;
  // The press grows the button over 0.1 s. The release waits as long before it shrinks it, so that
  // a quick tap does not run both scalings at once, and the menu opens about 0.2 s after the
  // finger lifts.
  menuButton->setTouchHandler([this](engine::ui::Widget* sender, engine::ui::TouchEventKind kind) {
    using Kind = engine::ui::TouchEventKind;
    if (kind == Kind::Began) {
      sender->runAction(engine::act::scaleTo(0.1f, 1.1f));
    } else if (kind == Kind::Ended) {
      // Stored at the release, so a rotation of the band before the menu opens does not change the
      // entry handed over.
      if (isTallScreen() && !textAds_.empty()) data().currentTextAd = textAds_.front();
      sender->runAction(engine::act::sequence({engine::act::wait(0.1f), engine::act::scaleTo(0.1f, 1.0f),
                                               engine::act::call([this] { openPauseMenu(); })}));
    } else if (kind == Kind::Canceled) {
      sender->runAction(engine::act::scaleTo(0.1f, 1.0f));
    }
  });
  return true;
}

std::vector<DataManager::textAdString> StageDisplay::loadTextAds(long seed) {
  if (data().appWeakReqFlag) return {{kWeakFlagText, "#"}};
  std::vector<DataManager::textAdString> entries;
  // Columns 1 and 3 are read, so a row needs at least four; shorter rows are skipped.
  for (const SQLiteDAO::Row& row : AdTextDAO::getInstance()->getAllDBData())
    if (row.size() > 3) entries.push_back({row[1], row[3]});
  // An empty table means no band at all: nothing to shuffle or rotate.
  if (entries.empty()) return entries;
  StageRandom random(seed);
  const unsigned long count = entries.size();
  // Swaps entry j with one a random distance further on, wrapping at the end. With 3 entries, j =
  // 2 and a random 5, (2 + 5) % 3 = 1, so entries 2 and 1 change places. The same seed and rows
  // give the same order.
  for (unsigned long j = 0; j < count; ++j)
    std::swap(entries[j], entries[(j + static_cast<unsigned long>(random.next())) % count]);
  return entries;
}

engine::Ref<engine::ui::Layout> StageDisplay::makeTextAdBand(const std::string& text, engine::ui::Text** label) {
  const engine::Size size = window();
  auto band = engine::ui::Layout::create();
  band->setContentSize({size.width, play_area::kTextAdBandHeight});
  band->setBackgroundKind(engine::ui::PanelBackground::Solid);
  band->setBackgroundColor(engine::Color3::black());
  band->setAnchorPoint({0.5f, 1.0f});
  band->setPosition(size.width * 0.5f, size.height);
  band->setTouchEnabled(true);
  auto line = engine::ui::Text::create(text, kFont, 42);
  line->setName("textAdLabel");
  line->setTextAreaSize({size.width - 80, play_area::kTextAdBandHeight});
  line->setTextColor({255, 255, 255, 255});
  line->setPosition(size.width * 0.5f, play_area::kTextAdBandHeight / 2);
  band->addChild(line, 9);
  // A borrowed pointer: the band owns the line, so it is good for as long as the band lives.
  if (label) *label = line.get();
  return band;
}

void StageDisplay::buildTextAdBand(PhysicsWorldScene& stage) {
  textAds_ = loadTextAds(engine::randomSeedFromClock());
  if (textAds_.empty()) return;
  engine::ui::Text* shown = nullptr;
  engine::Ref<engine::ui::Layout> band = makeTextAdBand("", &shown);
  band->setName("textAdPanel");
  // With the weak flag the single entry's url is just "#", so the band gets no tap handler.
  if (!data().appWeakReqFlag)
    band->setTouchHandler([this](engine::ui::Widget*, engine::ui::TouchEventKind kind) {
      if (kind == engine::ui::TouchEventKind::Ended && !textAds_.empty())
        NativeLauncher::launchBrowser(textAds_.front().url);
    });
  // The first line shows at once, so that the stage's snapshot has it.
  showNextTextAd(*shown);
  // The band runs this action and also owns the label behind shown, so the timer ends together
  // with the label it writes to.
  band->runAction(engine::act::forever(engine::act::sequence(
      {engine::act::wait(kTextAdSeconds), engine::act::call([this, shown] { showNextTextAd(*shown); })})));
  stage.addChild(band, 5);
}

// Moves the front entry to the back and shows the new front: A, B, C becomes B, C, A and B is
// shown. The list must not be empty, which buildTextAdBand ensures by returning early; a single
// entry stays in place.
void StageDisplay::showNextTextAd(engine::ui::Text& label) {
  std::rotate(textAds_.begin(), textAds_.begin() + 1, textAds_.end());
  label.setString(textAds_.front().text);
}

void StageDisplay::refresh(PhysicsWorldScene& stage) {
  // The stage counts the enemies still left, so the defeated are the difference: 5 in total with 2
  // left shows 3.
  if (defeatedLabel) defeatedLabel->setString(std::to_string(stage.totalEnemies - stage.enemyCount));
  if (totalEnemiesLabel) totalEnemiesLabel->setString(std::to_string(stage.totalEnemies));
  if (cutsLeftLabel) cutsLeftLabel->setString(std::to_string(stage.cutLimit - stage.cutCount));
  // The flag keeps later refreshes from restarting the animation when more stars are reached.
  if (stage.clearLevel > 0 && !naviStarShown_ && bar_) {
    CsbFileManager().playRangeCsbAnimation(kDisplayLayout, this, false, 2, 32);
    naviStarShown_ = true;
  }
}

void StageDisplay::openPauseMenu() {
  if (!stage_) return;
  if (stage_->isSoundEffectOn) SoundManager::getInstance()->playEffect("sound/se_tap.mp3");
  // Without a background timeline the stored frame is 0. It is set before the menu scene is
  // created.
  data().pauseBackgroundFrame = stage_->backgroundTimeline ? stage_->backgroundTimeline->getCurrentFrame() : 0;
  if (engine::Ref<engine::Scene> menu = PopupMenu::createScene()) engine::SceneStack::shared().pushScene(menu);
}
