// The horizontal list: dragging without inertia, paging by swipe, jumps and
// scrolls to pages and percentages, and touches clipped to the view.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

namespace {

using engine::testing::EngineTest;
using engine::testing::runFrames;
using namespace engine;
using widget_test::Finger;
using widget_test::Heard;

// Three pages make a strip 1500 wide behind a view of 500, which leaves 1000 to scroll.
class ListViewTest : public EngineTest {
 protected:
  // A 500 × 300 view at (100, 100) with three pages of its size.
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = enterScene();
    list_ = ui::ListView::create();
    list_->setContentSize({500, 300});
    list_->setPosition(100, 100);
    for (int page = 0; page < 3; ++page) {
      Ref<ui::Layout> item = ui::Layout::create();
      item->setContentSize({500, 300});
      item->setTag(page);
      list_->pushBackItem(item);
    }
    scene_->addChild(list_);
  }
  // The strip moves left as the list advances: 0 on page 0, -500 on page 1, -1000 on page 2.
  float offset() const { return list_->getInnerContainer()->getPositionX(); }
  // A horizontal drag through the middle of the view, `frames` long.
  void drag(float distance, int frames) {
    // The view's middle, 100 + 250 across and 100 + 150 up.
    finger_.down({350, 250});
    for (int i = 1; i <= frames; ++i) {
      runFrames(1);
      // One equal step after each frame, so the speed is distance / frames. The finger lifts right
      // after the last step, with no frame in between for it to come to rest.
      finger_.move({350 + distance * i / frames, 250});
    }
    finger_.up();
  }
  Ref<Scene> scene_;
  Ref<ui::ListView> list_;
  Finger finger_;
};

TEST_F(ListViewTest, JumpsToPagesAndPercentages) {
  EXPECT_EQ(list_->currentPage(), 0);
  list_->jumpToPage(1);
  EXPECT_FLOAT_EQ(offset(), -500);
  // -500 is half of the 1000 that can be scrolled.
  EXPECT_FLOAT_EQ(list_->getScrollPercentHorizontal(), 50);
  list_->jumpToPercentHorizontal(100);
  EXPECT_FLOAT_EQ(offset(), -1000);
  EXPECT_EQ(list_->currentPage(), 2);
  list_->jumpToPage(7);
  EXPECT_FLOAT_EQ(offset(), -1000) << "pages past the last stop at the last";
  list_->jumpToPercentHorizontal(-20);
  EXPECT_FLOAT_EQ(offset(), 0);
}

TEST_F(ListViewTest, ScrollingTakesItsTime) {
  list_->scrollToPercentHorizontal(50, 0.2f);
  EXPECT_TRUE(list_->isScrolling());
  // Six frames must leave the 0.2 second scroll under way, and thirteen in all must see it
  // finished.
  runFrames(6);
  EXPECT_LT(offset(), 0);
  EXPECT_GT(offset(), -500);
  runFrames(7);
  EXPECT_FALSE(list_->isScrolling());
  EXPECT_FLOAT_EQ(offset(), -500);
}

TEST_F(ListViewTest, TheStripFollowsTheFingerAndStaysWithoutPaging) {
  drag(-200, 10);
  EXPECT_FLOAT_EQ(offset(), -200);
  runFrames(30);
  EXPECT_FLOAT_EQ(offset(), -200) << "no inertia, no settling";
  // From -200 this would lead to 400; the strip stops at 0.
  drag(600, 10);
  EXPECT_FLOAT_EQ(offset(), 0) << "never past the first item";
}

TEST_F(ListViewTest, PagingSettlesOnAPage) {
  struct Case {
    const char* what;
    int startPage;
    float distance;
    int frames;
    int page;
  };
  // Speed or distance can turn the page. 100 in 5 frames is 20 a frame and turns it; 100 in 30
  // frames is about 3 and goes back. 300 in 40 frames is slow too, but passes 250, half the view.
  // At either end there is no page to turn to.
  const Case cases[] = {
      {"quick flick left", 0, -100, 5, 1},
      {"slow short drag snaps back", 0, -100, 30, 0},
      {"drag past half the view", 0, -300, 40, 1},
      {"quick flick right", 2, 100, 5, 1},
      {"flick right on the first page", 0, 100, 5, 0},
      {"flick left on the last page", 2, -100, 5, 2},
      {"tiny move", 1, -20, 3, 1},
  };
  list_->setPagingEnabled(true);
  for (const Case& c : cases) {
    list_->jumpToPage(c.startPage);
    drag(c.distance, c.frames);
    // Gives the strip time to settle before its page and exact position are checked.
    runFrames(15);
    EXPECT_EQ(list_->currentPage(), c.page) << c.what;
    EXPECT_FLOAT_EQ(offset(), -500.0f * c.page) << c.what;
  }
}

TEST_F(ListViewTest, PageChangesAreReportedWhenTheStripComesToRest) {
  std::vector<int> pages;
  list_->setPageChangedHandler([&pages](ui::ListView&, int page) { pages.push_back(page); });
  list_->setPagingEnabled(true);
  drag(-100, 5);
  runFrames(15);
  list_->jumpToPage(1);  // already there: nothing to report
  list_->scrollToPage(2, 0.1f);
  runFrames(10);
  // The flick reports page 1 and the scroll page 2, each once.
  EXPECT_EQ(pages, (std::vector<int>{1, 2}));
}

TEST_F(ListViewTest, TheSelectedIndexIsTheItemWhereTheTouchBegan) {
  EXPECT_EQ(list_->getSelectedIndex(), -1);
  list_->jumpToPage(1);
  // The touch is 250 into the view, so with page 1 showing it is at 750 on the strip, within item
  // 1 (500 to 1000).
  finger_.down({350, 250});
  finger_.move({100, 250});
  finger_.up();
  EXPECT_EQ(list_->getSelectedIndex(), 1) << "the page the touch began on, not where it ended";
}

TEST_F(ListViewTest, ItemsOutsideTheViewTakeNoTouch) {
  Ref<ui::Button> button = ui::Button::create();
  button->setContentSize({100, 100});
  button->setPosition(50, 150);  // on page 1: 650 in the world while page 0 shows
  Heard heard;
  button->setTouchHandler(heard.handler());
  list_->getItem(1)->addChild(button);
  // The view ends at x = 600, so this point hits the button's place but lies outside the view.
  finger_.tap({650, 250});
  EXPECT_TRUE(heard.kinds.empty()) << "clipped away by the view";
  list_->jumpToPage(1);
  // The jump moves the button 500 to the left, from 650 to 150, inside the view; the tap is then
  // heard as two events.
  finger_.tap({150, 250});
  EXPECT_EQ(heard.kinds.size(), 2u);
}

TEST_F(ListViewTest, ItemsLetTheListBeDraggedOverThem) {
  Ref<ui::Button> button = ui::Button::create();
  button->setContentSize({500, 300});
  button->setAnchorPoint({0, 0});
  // The button covers the whole page, so the drag begins on it; not swallowing the touch lets the
  // list receive it too.
  button->setSwallowTouches(false);
  list_->getItem(0)->addChild(button);
  drag(-150, 5);
  EXPECT_FLOAT_EQ(offset(), -150);
}

}  // namespace
