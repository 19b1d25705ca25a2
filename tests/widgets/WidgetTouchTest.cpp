// Buttons and panels under touches: which events the handler hears, and
// when a widget takes no touch at all.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

using engine::testing::EngineTest;
using namespace engine;
using ui::TouchEventKind;
using widget_test::Finger;
using widget_test::Heard;
using Kinds = std::vector<TouchEventKind>;

// Short names keep the expected sequences below readable as one-line lists, such as {B, M, E}.
constexpr auto B = TouchEventKind::Began, M = TouchEventKind::Moved, E = TouchEventKind::Ended,
               C = TouchEventKind::Canceled;

// Puts one button with a recording handler in a fresh scene before each test. The tests share its
// geometry: (300, 300) is the button's centre, while (100, 100) and (50, 50) miss it.
class WidgetTouchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = enterScene();
    button_ = ui::Button::create();
    button_->setContentSize({200, 100});
    button_->setPosition(300, 300);  // centred: covers 200..400 × 250..350
    // The handler holds the address of heard_, so the tests clear the record by assigning to it
    // and the button goes on writing to the same object.
    button_->setTouchHandler(heard_.handler());
    scene_->addChild(button_);
  }
  Ref<Scene> scene_;
  Ref<ui::Button> button_;
  Heard heard_;
  Finger finger_;
};

TEST_F(WidgetTouchTest, TheHandlerHearsEachKindWithItsSender) {
  struct Case {
    const char* what;
    std::function<void(Finger&)> touch;
    Kinds kinds;
  };
  // Where the finger lifts decides the last event. The button ends at x = 400, so a finger lifted
  // at 600 gives Canceled, while one that comes back to 310 first gives Ended. The move to 600 is
  // itself still heard as Moved. A touch that begins outside gives nothing.
  const Case cases[] = {
      {"tap", [](Finger& f) { f.tap({300, 300}); }, {B, E}},
      {"move within", [](Finger& f) { f.down({300, 300}); f.move({320, 310}); f.up(); }, {B, M, E}},
      {"lifted outside", [](Finger& f) { f.down({300, 300}); f.move({600, 300}); f.up(); }, {B, M, C}},
      {"out and back in", [](Finger& f) { f.down({300, 300}); f.move({600, 300}); f.move({310, 300}); f.up(); },
       {B, M, M, E}},
      {"cancelled", [](Finger& f) { f.down({300, 300}); f.cancel(); }, {B, C}},
      {"began outside", [](Finger& f) { f.tap({100, 100}); }, {}},
  };
  for (const Case& c : cases) {
    heard_ = {};
    c.touch(finger_);
    EXPECT_EQ(heard_.kinds, c.kinds) << c.what;
    for (ui::Widget* sender : heard_.senders) EXPECT_EQ(sender, button_.get()) << c.what;
  }
}

TEST_F(WidgetTouchTest, NoTouchReachesAWidgetThatCannotTakeIt) {
  struct Case {
    const char* what;
    std::function<void(ui::Button&)> set;
  };
  const Case cases[] = {
      {"disabled", [](ui::Button& b) { b.setEnabled(false); }},
      {"touch disabled", [](ui::Button& b) { b.setTouchEnabled(false); }},
      {"hidden", [](ui::Button& b) { b.setVisible(false); }},
      {"paused", [](ui::Button& b) { b.pause(); }},
  };
  for (const Case& c : cases) {
    heard_ = {};
    c.set(*button_);
    finger_.tap({300, 300});
    EXPECT_TRUE(heard_.kinds.empty()) << c.what;
    // All four switches go back on after each case, whichever one it turned off, so the next case
    // tests its own switch alone. The second tap shows that the silence came from that switch and
    // not from a tap that missed.
    button_->setEnabled(true);
    button_->setTouchEnabled(true);
    button_->setVisible(true);
    button_->resume();
    finger_.tap({300, 300});
    EXPECT_EQ(heard_.kinds, (Kinds{B, E})) << c.what << ", restored";
  }
}

TEST_F(WidgetTouchTest, SwallowingDecidesWhetherTheWidgetBelowHearsTheTouch) {
  for (bool swallow : {true, false}) {
    Ref<ui::Layout> below = ui::Layout::create();
    below->setContentSize({960, 1704});
    below->setTouchEnabled(true);
    Heard belowHeard;
    below->setTouchHandler(belowHeard.handler());
    scene_->addChild(below, -1);
    button_->setSwallowTouches(swallow);
    heard_ = {};
    finger_.tap({300, 300});
    EXPECT_EQ(heard_.kinds, (Kinds{B, E}));
    EXPECT_EQ(belowHeard.kinds, (swallow ? Kinds{} : Kinds{B, E})) << "swallow " << swallow;
    // The panel's handler points at belowHeard, which ends with this pass of the loop. Left in the
    // scene, the panel would also be there for the next pass and could write to a dead record.
    below->removeFromParent();
  }
}

TEST_F(WidgetTouchTest, APanelTakesNoTouchUntilTouchIsEnabled) {
  Ref<ui::Layout> panel = ui::Layout::create();
  EXPECT_FALSE(panel->isTouchEnabled());
  EXPECT_EQ(panel->getBackgroundKind(), ui::PanelBackground::None);
  panel->setContentSize({960, 1704});
  Heard panelHeard;
  panel->setTouchHandler(panelHeard.handler());
  scene_->addChild(panel, 5);
  // This point lies outside the button, so heard_ stays empty and the last check of the test
  // speaks only for the tap at (300, 300).
  finger_.tap({50, 50});
  EXPECT_TRUE(panelHeard.kinds.empty());
  panel->setTouchEnabled(true);
  finger_.tap({300, 300});
  EXPECT_EQ(panelHeard.kinds, (Kinds{B, E}));
  EXPECT_TRUE(heard_.kinds.empty()) << "the panel above swallows";
}

TEST_F(WidgetTouchTest, AHandlerMayRemoveItsOwnWidget) {
  // The kind is recorded before the removal, because removing the widget may destroy it together
  // with this handler and its captures.
  button_->setTouchHandler([this](ui::Widget* sender, TouchEventKind kind) {
    heard_.kinds.push_back(kind);
    if (kind == E) sender->removeFromParent();
  });
  button_.reset();  // the scene holds the only reference
  finger_.tap({300, 300});
  EXPECT_EQ(heard_.kinds, (Kinds{B, E}));
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  // With the button gone the second tap finds no listener, so the count stays at the two events of
  // the first.
  finger_.tap({300, 300});
  EXPECT_EQ(heard_.kinds.size(), 2u);
}

TEST_F(WidgetTouchTest, AWidgetRemovedWithCleanUpListensAgainWhenAddedBack) {
  Ref<ui::Button> keep = button_;
  button_->removeFromParent(true);
  finger_.tap({300, 300});
  EXPECT_TRUE(heard_.kinds.empty());
  scene_->addChild(keep);
  finger_.tap({300, 300});
  EXPECT_EQ(heard_.kinds, (Kinds{B, E}));
}

TEST_F(WidgetTouchTest, ButtonTitleSitsInTheMiddle) {
  button_->setTitleText("OK");
  ASSERT_NE(button_->getTitleLabel(), nullptr);
  EXPECT_EQ(button_->getTitleText(), "OK");
  EXPECT_EQ(button_->getTitleLabel()->getPosition(), Vec2(100, 50));
  // The title must follow a later resize: half of 300 × 80 is (150, 40), where 200 × 100 gave
  // (100, 50).
  button_->setContentSize({300, 80});
  EXPECT_EQ(button_->getTitleLabel()->getPosition(), Vec2(150, 40));
}

TEST_F(WidgetTouchTest, TextIsAlignedInsideItsArea) {
  Ref<ui::Text> text = ui::Text::create("hello");
  text->setTextAreaSize({400, 100});
  EXPECT_EQ(text->getContentSize(), Size(400, 100));
  struct Case {
    TextAlignment horizontal;
    ui::VerticalAlignment vertical;
    Vec2 anchor, place;
  };
  // Anchor and position use the same fraction of the 400 × 100 area, with y growing upwards: Right
  // and Bottom give anchor (1, 0) and position (400, 0), Left and Top give (0, 1) and (0, 100).
  const Case cases[] = {
      {TextAlignment::Left, ui::VerticalAlignment::Top, {0, 1}, {0, 100}},
      {TextAlignment::Center, ui::VerticalAlignment::Center, {0.5f, 0.5f}, {200, 50}},
      {TextAlignment::Right, ui::VerticalAlignment::Bottom, {1, 0}, {400, 0}},
  };
  for (const Case& c : cases) {
    text->setTextHorizontalAlignment(c.horizontal);
    text->setTextVerticalAlignment(c.vertical);
    // Fetched again in each pass, so the check does not depend on the same label node outliving
    // the setters.
    const Node* label = text->getChildren().back().get();
    EXPECT_EQ(label->getAnchorPoint(), c.anchor);
    EXPECT_EQ(label->getPosition(), c.place);
  }
}

}  // namespace
