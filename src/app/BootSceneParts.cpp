#include "app/BootSceneParts.h"

#include "engine/core/Actions.h"
#include "engine/core/Screen.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/TextLabel.h"

namespace boot_parts {

using namespace engine;

namespace {

Vec2 visibleCentre() {
  const Screen& screen = Screen::shared();
  return {screen.visibleSize().width / 2 + screen.visibleOrigin().x,
          screen.visibleSize().height / 2 + screen.visibleOrigin().y};
}

// A bar of six steps that fills in over the first frames, like the
// designed bar's opening.
Ref<Node> loadingBar(bool animate) {
  Ref<Node> bar = engine::create<Node>();
  bar->setName("loading_bar");
  Ref<ShapeNode> frame = ShapeNode::create();
  frame->drawPolygon({{-240, -14}, {240, -14}, {240, 14}, {-240, 14}}, Color4(60, 60, 70), 2, Color4(200, 200, 210));
  bar->addChild(frame);
  constexpr int kSteps = 6;
  for (int step = 0; step < kSteps; ++step) {
    Ref<ShapeNode> piece = ShapeNode::create();
    const float left = -236 + step * 79.0f;
    piece->drawRect({left, -10}, {left + 75, 10}, Color4(90, 170, 255));
    if (animate) {
      piece->setVisible(false);
      piece->runAction(act::sequence({act::wait(step / 60.0f), act::call([p = piece.get()] { p->setVisible(true); })}));
    }
    bar->addChild(piece);
  }
  bar->setPositionY(-120);
  return bar;
}

// Three dots that light up in turn, looping every 75 frames.
Ref<Node> loadingAnimation() {
  Ref<Node> animation = engine::create<Node>();
  animation->setName("loading");
  Ref<TextLabel> label = TextLabel::create("LOADING", kFont, 44);
  label->setTextColor(Color4(230, 230, 240));
  animation->addChild(label);
  for (int dot = 0; dot < 3; ++dot) {
    Ref<ShapeNode> shape = ShapeNode::create();
    shape->drawDot({130.0f + dot * 30.0f, -12}, 8, Color4(255, 255, 255));
    shape->setOpacity(60);
    const float lead = dot * 0.25f;
    shape->runAction(act::forever(act::sequence({act::wait(lead), act::fadeTo(0.2f, 255), act::fadeTo(0.2f, 60),
                                                 act::wait(1.25f - 0.4f - lead)})));
    animation->addChild(shape);
  }
  return animation;
}

}  // namespace

void addLoadingDisplay(Node& scene, bool animateBar) {
  const Vec2 centre = visibleCentre();
  Ref<Node> bar = loadingBar(animateBar);
  bar->setPosition(bar->getPosition() + centre);
  scene.addChild(bar);
  Ref<Node> animation = loadingAnimation();
  animation->setPosition(centre);
  scene.addChild(animation);
}

Ref<Node> createMessagePopup(const std::string& name, const std::string& message) {
  const Size window = Screen::shared().windowSize();
  Ref<Node> popup = engine::create<Node>();
  popup->setName(name);
  popup->setContentSize({760, 420});
  popup->setAnchorPoint({0.5f, 0.5f});
  popup->setPosition({window.width / 2, window.height / 2});

  Ref<ShapeNode> panel = ShapeNode::create();
  panel->setName("Panel_1");
  panel->drawPolygon({{0, 0}, {760, 0}, {760, 420}, {0, 420}}, Color4(250, 246, 236), 6, Color4(120, 90, 60));
  popup->addChild(panel);

  Ref<TextLabel> text = TextLabel::create(message, kFont, 40);
  text->setName("Text");
  text->setTextColor(Color4(60, 40, 30));
  text->setAlignment(TextAlignment::Center);
  text->setPosition({380, 260});
  panel->addChild(text);

  Ref<TextLabel> ok = TextLabel::create("OK", kFont, 48);
  ok->setName("popup_ok");
  ok->setTextColor(Color4(200, 80, 40));
  ok->setPosition({380, 100});
  panel->addChild(ok);
  for (const char* button : {"button_revue_no", "button_revue_yes"}) {
    Ref<Node> unused = engine::create<Node>();
    unused->setName(button);
    panel->addChild(unused);
  }

  // The popup opens by growing in, as the designed popup's frames 0 to 30.
  popup->setScale(0.6f);
  popup->setOpacity(0);
  popup->runAction(act::together({act::scaleTo(0.5f, 1.0f), act::fadeIn(0.5f)}));

  Ref<TouchListener> swallow = TouchListener::create();
  swallow->swallowTouches = true;
  swallow->onBegan = [](const Touch&) { return true; };
  TouchDispatcher::shared().addListener(swallow, popup.get());
  return popup;
}

Ref<TapPanel> TapPanel::create(const std::string& name, Size size, std::function<void()> onTapEnded) {
  Ref<TapPanel> panel = engine::create<TapPanel>();
  if (panel && !panel->attach(name, size, std::move(onTapEnded))) return nullptr;
  return panel;
}

bool TapPanel::attach(const std::string& name, Size size, std::function<void()> onTapEnded) {
  setName(name);
  setContentSize(size);
  setAnchorPoint({0.5f, 0.5f});
  onTapEnded_ = std::move(onTapEnded);
  listener_ = TouchListener::create();
  listener_->swallowTouches = true;
  listener_->onBegan = [](const Touch&) { return true; };
  listener_->onEnded = [this](const Touch&) {
    if (listener_->enabled && onTapEnded_) onTapEnded_();
  };
  TouchDispatcher::shared().addListener(listener_, this);
  return true;
}

void TapPanel::setTouchEnabled(bool enabled) { listener_->enabled = enabled; }
bool TapPanel::isTouchEnabled() const { return listener_->enabled; }

}  // namespace boot_parts
