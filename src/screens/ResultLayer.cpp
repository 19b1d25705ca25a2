/*
 * Shows how a stage ended and leads the player on from there. After create, the owner calls
 * showResult, which picks the cleared or the failed half of one layout, fills in the counts, binds
 * the buttons and queues the jingle and stars. The buttons that leave the screen share the flag
 * leaving_, so the first one tapped wins and sharing is refused after it. Sharing writes the
 * stage's snapshot to a file and opens a PopupShareAlert on top; a locked next stage opens a note
 * that any tap closes.
 */
#include "screens/ResultLayer.h"

#include "data/DataManager.h"
#include "db/UserReviewStateDAO.h"
#include "db/UserStateDAO.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/files/FileLocator.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/StageSceneChanges.h"
#include "platform/ExternalAdManager.h"
#include "ui/SoundManager.h"

namespace {

using engine::ui::TouchEventKind;

constexpr const char* kAreaLockText = "このエリアのステージを\n合計6ステージクリアすると\n次のエリアが解放されます";
constexpr const char* kLastBonusText = "次のボーナスステージは\nまだありません";

DataManager& data() { return *DataManager::getInstance(); }
engine::Size window() { return engine::Screen::shared().windowSize(); }

// The names of one outcome's nodes. The layout holds both outcomes side by side, so the same code
// serves either by switching the table. contents and stage are looked up under the root, the
// others inside contents.
struct NodeNames {
  const char* contents;
  const char* stage;
  const char* crushed;
  const char* separator;
  const char* total;
  const char* stageButton;
  const char* retryButton;
  const char* nextButton;
  const char* gameButton;
  const char* twitterButton;
  const char* facebookButton;
};
constexpr NodeNames kCleared{"contents", "text_stage", "text_enemy_001", "text_enemy_002", "text_enemy_003",
                             "button_stage", "button_retru", "button_next", "button_game", "button_twitter",
                             "button_facebook"};
// These strings are lookup keys and must match the layout's node names exactly, suffixes and odd
// spellings included.
constexpr NodeNames kFailed{"contents_0", "text_stage_0", "text_enemy_001_9", "text_enemy_002_11", "text_enemy_003_13",
                            "button_stage_24", "button_retru_22", "button_next_18", "button_game_20",
                            "button_twitter_14", "button_facebook_16"};

// Does nothing when the parent is null, or the child is missing or not a text.
void setText(engine::Node* parent, const char* name, const std::string& text) {
  if (auto* label = parent ? dynamic_cast<engine::ui::Text*>(parent->getChildByName(name)) : nullptr)
    label->setString(text);
}

}  // namespace

engine::Ref<ResultLayer> ResultLayer::create() { return engine::create<ResultLayer>(); }

// The listener is null when init failed before creating it.
ResultLayer::~ResultLayer() {
  if (swallowAll_) engine::TouchDispatcher::shared().removeListener(swallowAll_.get());
}

bool ResultLayer::init() {
  if (!engine::Layer::init()) return false;
  ExternalAdManager::getInstance()->showIconForResult();
  engine::Ref<engine::Node> root = engine::LayoutLoader::createNode(kLayout);
  if (!root) return false;
  rootNode = root.get();
  // A third of the height beyond 1440 goes below the layout: a window 1440 high gives y = 852, one
  // 1740 high gives 852 + 300 / 3 = 952.
  rootNode->setPosition(window().width * 0.5f, 852 + (window().height - 1440) / 3);
  addChild(root, 10);
  // Keeps taps from reaching the finished stage beneath this layer.
  swallowAll_ = engine::TouchListener::create();
  swallowAll_->swallowTouches = true;
  swallowAll_->onBegan = [](const engine::Touch&) { return true; };
  engine::TouchDispatcher::shared().addListener(swallowAll_, this);
  return true;
}

bool ResultLayer::nextStageIsPlayable(int stage, bool bonusMode) {
  SQLiteDAO& table = bonusMode ? static_cast<SQLiteDAO&>(*UserReviewStateDAO::getInstance())
                               : static_cast<SQLiteDAO&>(*UserStateDAO::getInstance());
  // Stage 7 asks for row 8. Whatever is read other than "1" counts as not playable.
  return table.getOneDataById(stage + 1, "playable") == "1";
}

// clearLevel is 0 for a failure and 1 to 3 for the stars earned. It must run after a successful
// init, because it searches the root node.
bool ResultLayer::showResult(int clearLevel, int defeated, int total) {
  DataManager& d = data();
  const std::string stageText = "STAGE " + std::to_string(d.currentStage);
  // Kept in DataManager, where nextStageCallback reads it when the button is tapped.
  d.nextStagePlayable = nextStageIsPlayable(d.currentStage, d.isBonusMode);
  const bool cleared = clearLevel != 0;
  const NodeNames& names = cleared ? kCleared : kFailed;
  contentsNode = rootNode->getChildByName(names.contents);
  // Checked before anything is shown or bound: without the stage button the player would have no
  // sure way out. contentsNode goes back to null so that it never points at a half that was
  // refused.
  if (!contentsNode || !dynamic_cast<engine::ui::Button*>(contentsNode->getChildByName(names.stageButton))) {
    contentsNode = nullptr;
    return false;
  }
  if (engine::Node* label = rootNode->getChildByName(names.stage)) {
    setText(rootNode, names.stage, stageText);
    label->setVisible(true);
  }
  setText(contentsNode, names.crushed, std::to_string(defeated));
  setText(contentsNode, names.separator, "/");
  setText(contentsNode, names.total, std::to_string(total));

  using Handler = void (ResultLayer::*)(engine::ui::Widget*, TouchEventKind);
  // Gives the named button a handler that calls the member function. Returns null when the button
  // is missing, which leaves the remaining ones to be bound as usual.
  const auto bind = [this](const char* name, Handler handler) {
    auto* button = dynamic_cast<engine::ui::Button*>(contentsNode->getChildByName(name));
    if (button)
      button->setTouchHandler([this, handler](engine::ui::Widget* sender, TouchEventKind kind) { (this->*handler)(sender, kind); });
    return button;
  };
  bind(names.stageButton, &ResultLayer::menuCallback);
  bind(names.retryButton, &ResultLayer::resetCallback);
  bind(names.twitterButton, &ResultLayer::twitterShareCallback);
  bind(names.facebookButton, &ResultLayer::facebookShareCallback);
  // Only one of the two buttons is offered: next after a clear, game after a failure.
  if (cleared) {
    bind(names.nextButton, &ResultLayer::nextStageCallback);
    if (engine::Node* game = contentsNode->getChildByName(names.gameButton)) game->setVisible(false);
  } else {
    if (engine::Node* next = contentsNode->getChildByName(names.nextButton)) next->setVisible(false);
    if (engine::Node* game = bind(names.gameButton, &ResultLayer::gameCallback)) game->setVisible(true);
  }

  using namespace engine::act;
  const auto star = [this](const char* name) { return call([this, name] { startStarAnimation(name); }); };
  // Built in two parts, the stage here and the outcome in the switch. Bonus stage 3 cleared with
  // two stars gives "ボーナスステージ3を☆2でクリア".
  shareMessage = std::string(d.isBonusMode ? "ボーナス" : "") + "ステージ" + std::to_string(d.currentStage);
  std::vector<Finite> steps;
  switch (clearLevel) {
    case 1:
      shareMessage += "を☆1でクリア";
      steps = {wait(1.5f), call([this] { playSoundClear(); }), star("star_0")};
      break;
    case 2:
      shareMessage += "を☆2でクリア";
      steps = {wait(1.5f), call([this] { playSoundClear(); }), star("star_0"), wait(0.2f), star("star_1")};
      break;
    case 3:
      shareMessage += "を☆3でクリア";
      // The waits add up: the jingle and the first star come at 1.5 seconds, the second star at
      // 1.7 and the third at 1.9.
      steps = {wait(1.5f), call([this] { playSoundPerfect(); }), star("star_0"), wait(0.2f), star("star_1"),
               wait(0.2f), star("star_2")};
      break;
    default:
      shareMessage += "に挑戦中...";
      steps = {wait(0.7f), call([this] { playSoundFailure(); })};
      break;
  }
  // Both outcomes live on one timeline, so each plays only its own range: 0 to 100 when cleared,
  // 135 to 245 when failed.
  if (cleared)
    csbManager.playRangeCsbAnimation(kLayout, rootNode, false, 0, 100);
  else
    csbManager.playRangeCsbAnimation(kLayout, rootNode, false, 135, 245);
  runAction(sequence(std::move(steps)));
  return true;
}

void ResultLayer::startStarAnimation(const char* starName) {
  if (engine::Node* star = contentsNode ? contentsNode->getChildByName(starName) : nullptr)
    csbManager.playCsbAnimation("star_anime.csb", star, false, 0);
}

// Adds the "sound/" folder, and stays silent while the effect switch is off.
void ResultLayer::playJingle(const char* file) {
  SoundManager& sound = *SoundManager::getInstance();
  if (sound.seSwitch) sound.playEffect(std::string("sound/") + file);
}
void ResultLayer::playSoundClear() { playJingle("se_star_clear.mp3"); }
void ResultLayer::playSoundPerfect() { playJingle("se_star_perfect.mp3"); }
void ResultLayer::playSoundFailure() { playJingle("se_gameover.mp3"); }

void ResultLayer::menuCallback(engine::ui::Widget*, TouchEventKind kind) {
  if (kind != TouchEventKind::Ended || leaving_) return;
  leaving_ = true;
  const int stage = data().currentStage;
  ExternalAdManager::getInstance()->releaseIcon();
  stage_scene_changes::playTap();
  stage_scene_changes::openSelect(stage, data().isBonusMode, 1.0f, engine::Color3::black());
}

// currentStage is left as it is, so the same stage starts again.
void ResultLayer::resetCallback(engine::ui::Widget* sender, TouchEventKind kind) {
  if (kind != TouchEventKind::Ended || leaving_) return;
  leaving_ = true;
  if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) button->setEnabled(false);
  ExternalAdManager::getInstance()->releaseIcon();
  stage_scene_changes::playTap();
  // A retry starts afresh: its entry takes a new snapshot.
  data().isResumingFromPause = false;
  stage_scene_changes::startStage(1.0f);
}

void ResultLayer::nextStageCallback(engine::ui::Widget* sender, TouchEventKind kind) {
  if (kind != TouchEventKind::Ended || leaving_) return;
  // Tested before leaving_ is set: the note about the lock doesn't leave the screen, and the other
  // buttons must still work after it closes.
  if (!data().nextStagePlayable) {
    openAreaLockPopup();
    return;
  }
  leaving_ = true;
  sender->setEnabled(false);
  data().isResumingFromPause = false;
  ExternalAdManager::getInstance()->releaseIcon();
  stage_scene_changes::playTap();
  // Raised before startStage, which is given no stage number of its own.
  data().currentStage += 1;
  stage_scene_changes::startStage(1.0f);
}

void ResultLayer::openAreaLockPopup() {
  // The name marks an open popup, so a second tap adds no other.
  if (getChildByName("stageLockParent")) return;
  engine::Ref<engine::Node> popup = engine::LayoutLoader::createNode("res/popup.csb");
  if (!popup) return;
  popup->setName("stageLockParent");
  popup->setAnchorPoint({0.5f, 0.5f});
  popup->setPosition(window().width * 0.5f, window().height * 0.5f);
  if (engine::Node* panel = popup->getChildByName("Panel_1")) {
    setText(panel, "Text", data().isBonusMode ? kLastBonusText : kAreaLockText);
    // The layout is shared with prompts that ask a question; this note has nothing to answer.
    for (const char* name : {"button_revue_yes", "button_revue_no"})
      if (engine::Node* button = panel->getChildByName(name)) button->setVisible(false);
  }
  csbManager.playRangeCsbAnimation("res/popup.csb", popup.get(), false, 0, 30);
  addChild(popup, 20);

  // An unseen panel one level above the popup, so a tap anywhere closes the note.
  auto closer = engine::ui::Layout::create();
  closer->setName("stageLockPanel");
  closer->setContentSize(getContentSize());
  closer->setAnchorPoint({0.5f, 0.5f});
  closer->setPosition(window().width * 0.5f, window().height * 0.5f);
  closer->setTouchEnabled(true);
  closer->setTouchHandler([this](engine::ui::Widget* sender, TouchEventKind kind) {
    if (kind != TouchEventKind::Ended) return;
    // A second tap during the closing frames would start them again.
    static_cast<engine::ui::Widget*>(sender)->setTouchEnabled(false);
    stage_scene_changes::playTap();
    engine::Node* parent = getChildByName("stageLockParent");
    engine::TimelinePlayer* closing =
        parent ? csbManager.playRangeCsbAnimation("res/popup.csb", parent, false, 40, 55) : nullptr;
    // The removal is handed to an action, so the popup is not taken away from inside its own
    // timeline's callback. Without a timeline it goes at once.
    if (closing)
      closing->setLastFrameCallback([this] { runAction(engine::act::call([this] { deletePopUp(); })); });
    else
      deletePopUp();
  });
  addChild(closer, 21);
}

// Removes the popup and its tap panel as a pair, which lets openAreaLockPopup open a new one
// later.
void ResultLayer::deletePopUp() {
  if (!getChildByName("stageLockParent")) return;
  removeChildByName("stageLockParent");
  removeChildByName("stageLockPanel");
}

// Once per tap, on its release, as every other button acts.
void ResultLayer::gameCallback(engine::ui::Widget*, TouchEventKind kind) {
  if (kind == TouchEventKind::Ended) ExternalAdManager::getInstance()->showKabeAd();
}

void ResultLayer::twitterShareCallback(engine::ui::Widget*, TouchEventKind kind) {
  if (kind == TouchEventKind::Ended) share(PopupShareAlert::kShareTypeTwitter);
}

void ResultLayer::facebookShareCallback(engine::ui::Widget*, TouchEventKind kind) {
  if (kind == TouchEventKind::Ended) share(PopupShareAlert::kShareTypeFacebook);
}

// Does not set leaving_, since the player comes back to this screen when the dialog closes.
void ResultLayer::share(PopupShareAlert::kShareType kind) {
  if (leaving_) return;
  stage_scene_changes::playTap();
  const std::string text = shareMessage + "\n\n" + data().shareStr;
  // Without the stage's snapshot there is no picture to post.
  const std::string path = engine::FileLocator::shared().writableDirectory() + "screen.png";
  // A missing snapshot and a failed write end the same way, before any dialog is made, so the
  // dialog never opens on an old picture.
  if (!screenshotTexture || !screenshotTexture->savePng(path)) {
    engine::logLine("share: no snapshot of the stage to post; nothing is shared");
    return;
  }
  // Every share reuses the file name; the cached picture would be the old one.
  engine::TextureStore::shared().purge();
  data().shareImagePath = path;
  engine::Ref<PopupShareAlert> alert = PopupShareAlert::create("res/common_share_alert.csb");
  if (!alert) return;
  alert->setShareMessage(shareMessage);
  alert->setShareText(text);
  alert->setShareImageFilePath(path);
  alert->showWithFilename("res/common_share_alert.csb", kind);
  // A weak reference is enough: show has made the layout the dialog's keeper, and this layer keeps
  // the layout as its child.
  shareAlert = alert.get();
  // Level 30 puts the dialog above the result at 10 and the lock note at 20 and 21.
  addChild(engine::Ref<engine::Node>(alert->getCsb()), 30);
}
