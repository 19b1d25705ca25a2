/*
 * Plays the stage lessons as timed action sequences on one container layer, which init builds with
 * a transparent veil and a full-window tap panel. A lesson method first adds its parts unseen; its
 * sequence then darkens the veil, reveals them and finally arms the panel, so that an early tap
 * doesn't end the lesson. The tap leads to removeLayer, except for the first one in tutorial2,
 * which moves on to the second spotlight. container_ owns the parts, while veil_, tapPanel_,
 * tapSign_ and finger_ are plain pointers to them, so init must have succeeded before a lesson
 * starts.
 */
#include "screens/TutorialLayer.h"

#include "data/DataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Screen.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine::act;

constexpr const char* kFont = "font/logotypejp_mp_m_1.ttf";
constexpr const char* kFinger = "res/tutorial_finger.csb";
constexpr const char* kTap = "res/tutorial_tap.csb";
// The follow-up lessons place their text by this fixed height, not by the window's: 1704 * 11 / 18
// is about 1041 on any screen.
constexpr float kReferenceHeight = 1704;

engine::Size window() { return engine::Screen::shared().windowSize(); }

// Runs `action` on the node, if there is one.
void on(engine::Node* node, engine::act::Finite action) {
  if (node) node->runAction(std::move(action));
}

}  // namespace

engine::Ref<TutorialLayer> TutorialLayer::create() { return engine::create<TutorialLayer>(); }

// The 150 units come off only when more than 1440 remain: a height of 1704 gives 1554, while 1590
// leaves exactly 1440 and stays 1590.
float TutorialLayer::displayTop() {
  const float height = window().height;
  return height - 150 <= 1440 ? height : height - 150;
}

bool TutorialLayer::init() {
  if (!engine::Layer::init()) return false;
  container_ = engine::Layer::create();
  addChild(container_, 30);
  // Starts fully transparent; the lessons fade it to 180.
  engine::Ref<engine::Sprite> veil = makeVeil(0);
  veil_ = veil.get();
  container_->addChild(veil);
  auto panel = engine::ui::Layout::create();
  panel->setContentSize(window());
  panel->setAnchorPoint({0, 0});
  panel->setPosition(0, 0);
  // Stays off until arm() turns it on at the end of a lesson's sequence.
  panel->setTouchEnabled(false);
  panel->setSwallowTouches(true);
  tapPanel_ = panel.get();
  container_->addChild(panel, 30);
  firstSpotlight_ = true;
  return true;
}

engine::Ref<engine::Sprite> TutorialLayer::makeVeil(int opacity) {
  engine::Ref<engine::Sprite> veil = engine::Sprite::createBlank(window(), engine::Color3::black());
  veil->setAnchorPoint({0, 0});
  veil->setPosition(0, 0);
  veil->setName("blackFade");
  veil->setOpacity(opacity);
  return veil;
}

// The label starts at opacity 0 and shows only once a fade-in is run on it. The returned pointer
// is not owning; container_ keeps the label alive for the later steps that capture it. A name is
// needed only where the label is looked up again, as in tutorial2.
engine::Node* TutorialLayer::addText(const char* text, float size, engine::Vec2 position, const char* name) {
  auto label = engine::ui::Text::create(text, kFont, size);
  label->setTextColor({255, 255, 255, 255});
  label->setOpacity(0);
  label->setPosition(position);
  label->setName(name);
  container_->addChild(label, 2);
  return label.get();
}

void TutorialLayer::placeTapSign() {
  engine::Ref<engine::Node> sign = engine::LayoutLoader::createNode(kTap);
  // When the layout can't be loaded, an empty node takes its place, so the lesson runs on without
  // the picture and can still be tapped away.
  if (!sign) sign = engine::make<engine::Node>();
  sign->setVisible(false);
  sign->setPosition(window().width - 150, 320);
  tapSign_ = sign.get();
  container_->addChild(sign, 3);
}

void TutorialLayer::showFinger(engine::Vec2 position, float scale) {
  engine::Ref<engine::Node> finger = engine::LayoutLoader::createNode(kFinger);
  if (!finger) finger = engine::make<engine::Node>();
  finger->setVisible(false);
  finger->setPosition(position);
  finger->setRotation(-30);
  finger->setScale(scale);
  finger_ = finger.get();
  container_->addChild(finger, 3);
}

// Replaces the panel's handler and reacts only to the end of a touch. disarm() turns the touch off
// but leaves the handler set, so turning the touch on again is enough to resume it.
void TutorialLayer::arm(std::function<void()> onTap) {
  tapPanel_->setTouchHandler([onTap = std::move(onTap)](engine::ui::Widget*, engine::ui::TouchEventKind kind) {
    if (kind == engine::ui::TouchEventKind::Ended) onTap();
  });
  tapPanel_->setTouchEnabled(true);
}

void TutorialLayer::disarm() { tapPanel_->setTouchEnabled(false); }

void TutorialLayer::showTapSign() {
  if (!tapSign_) return;
  tapSign_->setVisible(true);
  csbManager.playCsbAnimation(kTap, tapSign_, true, 0);
}

void TutorialLayer::tutorial1() {
  placeTapSign();
  showFinger({window().width / 2, 850}, 0.7f);
  engine::Node* text = addText("スワイプでブロックが切れます", 60, {window().width / 2, 1133});
  engine::Node* finger = finger_;
  // The veil starts at 1 s, the text at 1.5 s and the finger at 3.5 s; the tap is accepted from 4
  // s. A fade started inside call() doesn't hold up the sequence, so the wait after it has to
  // cover its length.
  runAction(sequence({wait(1), call([this] { on(veil_, fadeTo(0.5f, 180)); }), wait(0.5f),
                      call([text] { on(text, fadeIn(2)); }), wait(2), call([this, finger] {
                        finger->setVisible(true);
                        csbManager.playCsbAnimation(kFinger, finger, true, 0);
                      }),
                      wait(0.5f), call([this] {
                        showTapSign();
                        arm([this] { removeLayer(); });
                      })}));
}

void TutorialLayer::tutorial1_next() {
  placeTapSign();
  engine::Node* text = addText("青いブロックを当てると\n敵を倒すことができます", 55,
                               {window().width / 2, kReferenceHeight * 11 / 18});
  // There is no leading pause here, so the tap is accepted after 0.2 + 1 + 0.5 = 1.7 s.
  runAction(sequence({call([this] { on(veil_, fadeTo(0.2f, 180)); }), wait(0.2f), call([text] { on(text, fadeIn(1)); }),
                      wait(1), wait(0.5f), call([this] {
                        showTapSign();
                        arm([this] { removeLayer(); });
                      })}));
}

void TutorialLayer::tutorial3() {
  placeTapSign();
  // The swipe crosses the red block on the right shelf, along the cut that drops it on the enemy.
  showFinger({window().width - 90, 540}, 0.6f);
  engine::Node* finger = finger_;
  runAction(sequence({wait(1), call([this] { on(veil_, fadeTo(0.5f, 180)); }), wait(0.5f), call([this, finger] {
                        finger->setVisible(true);
                        csbManager.playCsbAnimation(kFinger, finger, true, 0);
                      }),
                      wait(0.5f), call([this] {
                        showTapSign();
                        arm([this] { removeLayer(); });
                      })}));
}

void TutorialLayer::tutorial3_next() {
  placeTapSign();
  engine::Node* text = addText("赤いブロックを敵に当てると\n敵が気絶し転がるようになります", 55,
                               {window().width / 2, kReferenceHeight * 11 / 18});
  runAction(sequence({call([this] { on(veil_, fadeTo(0.2f, 180)); }), wait(0.2f), call([text] { on(text, fadeIn(1)); }),
                      wait(1), wait(0.5f), call([this] {
                        showTapSign();
                        arm([this] { removeLayer(); });
                      })}));
}

// One handler serves both taps, and firstSpotlight_ tells them apart. The labels are anchored at
// their top left, 230 below the display's top line, which puts them 80 under the first hole (150
// high) and 20 under the second (210 high).
void TutorialLayer::tutorial2() {
  placeTapSign();
  engine::Node* label = addText("切れる回数", 50, {10, displayTop() - 230}, "kireru");
  label->setAnchorPoint({0, 1});
  runAction(sequence({wait(1), call([this] { on(veil_, fadeTo(0.5f, 180)); }), wait(0.5f), wait(0.5f),
                      call([this] { firstSpotlight(); }), wait(0.5f), call([this] {
                        showTapSign();
                        arm([this] {
                          if (firstSpotlight_) {
                            // Taps are refused during the change of spotlight; otherwise a quick
                            // second tap would run this branch again and add another label.
                            disarm();
                            if (tapSign_) tapSign_->setVisible(false);
                            on(container_->getChildByName("kireru"), fadeOut(0.5f));
                            engine::Node* second = addText("敵の数", 50, {305, displayTop() - 230}, "enemies");
                            second->setAnchorPoint({0, 1});
                            runAction(sequence({call([this] { secondSpotlight(); }), wait(0.5f), call([this] {
                                                  // The handler set by arm() is still in place, so
                                                  // only the touch is turned on. The flag changes in
                                                  // this same step, so that the next tap accepted is
                                                  // the closing one.
                                                  tapPanel_->setTouchEnabled(true);
                                                  if (tapSign_) tapSign_->setVisible(true);
                                                  firstSpotlight_ = false;
                                                })}));
                          } else {
                            // The veil is now a child of the clip node, so the loop in
                            // removeLayer, which goes over the direct children of container_,
                            // doesn't run a fade on it.
                            on(veil_, fadeOut(0.5f));
                            removeLayer();
                          }
                        });
                      })}));
}

// `hole.origin` is the top left corner, because stencil and shade are anchored at (0, 1): with a
// top line of 1554, the first hole reaches from 1554 down to 1404. Inverting the clip draws the
// veil everywhere but there.
engine::Ref<engine::ClipNode> TutorialLayer::spotlight(engine::Rect hole, engine::Ref<engine::Sprite> veil) {
  engine::Ref<engine::Sprite> stencil = engine::Sprite::createBlank(hole.size, engine::Color3::black());
  stencil->setAnchorPoint({0, 1});
  stencil->setPosition(hole.origin);
  engine::Ref<engine::ClipNode> clip = engine::ClipNode::create(stencil);
  clip->setInverted(true);
  clip->addChild(veil);
  container_->addChild(clip, -1);
  // The stencil's own picture fades out over the hole, so it opens smoothly.
  engine::Ref<engine::Sprite> shade = engine::Sprite::createBlank(hole.size, engine::Color3::black());
  shade->setAnchorPoint({0, 1});
  shade->setPosition(hole.origin);
  // Matches the veil's opacity of 180, so the hole looks closed at first.
  shade->setOpacity(180);
  container_->addChild(shade, -1);
  shade->runAction(fadeOut(0.5f));
  return clip;
}

void TutorialLayer::firstSpotlight() {
  on(container_->getChildByName("kireru"), fadeIn(0.5f));
  // This reference keeps the veil alive between leaving container_ and joining the clip node;
  // veil_ alone doesn't own it.
  engine::Ref<engine::Sprite> veil(veil_);
  veil_->removeFromParent(false);
  spotlight({{0, displayTop()}, {250, 150}}, veil);
}

void TutorialLayer::secondSpotlight() {
  on(container_->getChildByName("enemies"), fadeIn(0.5f));
  // The first veil goes and a new one starts at 180 at once, so the screen stays dark while the
  // hole moves to the enemy counter.
  if (veil_) veil_->removeFromParent(true);
  engine::Ref<engine::Sprite> veil = makeVeil(180);
  veil_ = veil.get();
  spotlight({{250, displayTop()}, {240, 210}}, veil);
}

void TutorialLayer::removeLayer() {
  // Comes first, so that a tap during the fade can't start the removal twice.
  disarm();
  for (const engine::Ref<engine::Node>& child : container_->getChildren()) child->runAction(fadeOut(0.5f));
  // Waits as long as the children's fade. Only the container is removed here, not this layer, and
  // the tutorial counts as active until then.
  container_->runAction(sequence({wait(0.5f), call([this] {
                                    container_->removeFromParent(true);
                                    DataManager::getInstance()->isTutorialActive = false;
                                  })}));
}
