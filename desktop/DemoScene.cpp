/*
 * Puts one sample of each drawing feature on a single layer: sprites, text, shapes, clipping, an
 * offscreen canvas and a trail that follows the finger. The application sets the design size, then
 * runs a scene holding that layer, whose init adds the samples one after another. Apart from the
 * pulsing hint and the trail, nothing changes after that. The trail is driven by touch callbacks
 * that share one shape node.
 */
#include "DemoScene.h"

#include "app/DesignResolution.h"
#include "engine/core/Actions.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/ClipNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/OffscreenCanvas.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"

namespace host::demo {
namespace {

using namespace engine;

constexpr const char* kFont = "font/logotypejp_mp_m_1.ttf";
constexpr const char* kImage = "demo/quadrants.png";

class DemoLayer : public Layer {
 public:
  // The calls fix the order of the children: the background comes first and the trail last.
  bool init() override {
    if (!Layer::init()) return false;
    addChild(ColorLayer::create(Color4(kBackground)));
    addSprites();
    addLabels();
    addShapes();
    addClipping();
    addCanvas();
    addTrail();
    return true;
  }

 private:
  void addSprites() {
    // Each sprite is added only if it could be created, so a failed image leaves a gap and the
    // other samples still appear.
    if (Ref<Sprite> whole = Sprite::create(kImage)) {
      whole->setPosition(kQuadrantSprite);
      whole->setScale(2);
      addChild(whole);
    }
    if (Ref<Sprite> turned = Sprite::create(kImage)) {
      turned->setPosition(kTurnedSprite);
      turned->setScale(2);
      turned->setRotation(90);
      addChild(turned);
    }
    if (Ref<Sprite> red = Sprite::create(kImage, Rect(0, 0, 32, 32))) {
      red->setPosition(kRedRectSprite);
      red->setScale(3);
      addChild(red);
    }
  }

  void addLabels() {
    // The two lines differ in length, which is what makes the centred alignment visible.
    Ref<TextLabel> label = TextLabel::create("切ろうぜ!!!\n石を切って敵を倒せ", kFont, 64);
    label->setAlignment(TextAlignment::Center);
    label->setPosition(kLabel);
    addChild(label);

    Ref<TextLabel> hint = TextLabel::create("swipe anywhere", kFont, 36);
    hint->setPosition({480, 120});
    hint->setTextColor(Color4(200, 200, 220));
    addChild(hint);
    // One pulse takes two seconds, down to opacity 80 and back to 255, so the hint dims but never
    // vanishes.
    hint->runAction(act::forever(act::sequence({act::fadeTo(1.0f, 80), act::fadeTo(1.0f, 255)})));
  }

  void addShapes() {
    Ref<ShapeNode> shapes = ShapeNode::create();
    shapes->setPosition(kPolygon);
    // The corners are relative to the node and centred on its origin, so kPolygon marks the middle
    // of the square.
    shapes->drawPolygon({{-80, -80}, {80, -80}, {80, 80}, {-80, 80}}, Color4(40, 200, 90), 4, Color4(255, 255, 255));
    addChild(shapes);
  }

  void addClipping() {
    // The diamond is handed over as the stencil and not added as a child. It spans 160 units
    // against the sprite's 200, so the stencil's edges shape what is seen.
    Ref<ShapeNode> diamond = ShapeNode::create();
    diamond->drawPolygon({{0, -80}, {80, 0}, {0, 80}, {-80, 0}}, Color4(255, 255, 255));
    Ref<ClipNode> clip = ClipNode::create(diamond);
    clip->setPosition(kClipped);
    clip->addChild(Sprite::createBlank({200, 200}, Color3::white()));
    addChild(clip);

    Ref<Sprite> hole = Sprite::createBlank({100, 100}, Color3::black());
    Ref<ClipNode> inverted = ClipNode::create(hole);
    // Inverting keeps what lies outside the stencil: the 100-unit square becomes a hole in the
    // 200-unit orange one.
    inverted->setInverted(true);
    inverted->setPosition(kInverted);
    inverted->addChild(Sprite::createBlank({200, 200}, Color3{255, 140, 0}));
    addChild(inverted);
  }

  void addCanvas() {
    Ref<OffscreenCanvas> canvas = OffscreenCanvas::create({200, 200});
    if (!canvas) return;
    Ref<ShapeNode> halves = ShapeNode::create();
    halves->drawRect({0, 0}, {100, 200}, Color4(255, 0, 255));
    halves->drawRect({100, 0}, {200, 200}, Color4(0, 255, 255));
    // The halves are drawn into the canvas once and never join the layer; only the sprite made
    // from the texture does. With two pixels to a design unit, 200 units give a 400-pixel texture
    // and a scale of 0.5.
    canvas->drawNode(*halves);
    Ref<Sprite> shown = Sprite::createWithTexture(canvas->texture());
    // The canvas texture has the screen's density; show it at design size.
    shown->setScale(canvas->designSize().width / canvas->texture()->size().width);
    shown->setPosition(kCanvas);
    addChild(shown);
  }

  void addTrail() {
    trail_ = ShapeNode::create();
    addChild(trail_);
    Ref<TouchListener> listener = TouchListener::create();
    // Every touch is accepted wherever it lands, and it wipes the previous trail before the first
    // dot is drawn.
    listener->onBegan = [this](const Touch& touch) {
      trail_->clear();
      trail_->drawDot(touch.location, 10, Color4(255, 255, 255, 200));
      return true;
    };
    listener->onMoved = [this](const Touch& touch) {
      // Joining the previous point to the current one leaves no gaps in a fast swipe.
      trail_->drawSegment(touch.previousLocation, touch.location, 6, Color4(255, 255, 255, 200));
    };
    listener->onEnded = [this](const Touch&) {
      // The node is reused, so after the fade its opacity must return to 255, or the next trail
      // would be drawn invisible. Clearing comes first, so the old trail does not flash back.
      trail_->runAction(act::sequence({act::fadeOut(0.4f), act::call([this] {
                                         trail_->clear();
                                         trail_->setOpacity(255);
                                       })}));
    };
    // The callbacks hold a plain pointer to this layer, so they must not run after it is gone; the
    // listener is registered against the layer.
    TouchDispatcher::shared().addListener(listener, this);
  }

  Ref<ShapeNode> trail_;
};

class DemoApplication : public Application {
 public:
  bool onLaunch() override {
    const Screen& screen = Screen::shared();
    // Set before the layer is created, because the canvas built with it depends on the screen's
    // density.
    Screen::shared().setDesignSize(designSizeForScreen(screen.windowWidthPixels(), screen.windowHeightPixels()));
    SceneStack::shared().runWithScene(sceneWith(engine::create<DemoLayer>(), "DemoScene"));
    return true;
  }
};

}  // namespace

std::unique_ptr<engine::Application> createDemoApplication() { return std::make_unique<DemoApplication>(); }

}  // namespace host::demo
