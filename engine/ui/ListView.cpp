/*
 * Lays items side by side in a child node, the strip, and scrolls by changing that strip's x
 * between minimumOffset() and 0. Changes to the items, margin or view size lead to layoutItems(),
 * which also brings the offset back into range. Jumps, scrolls and page settling go through
 * moveStripTo(), which ends in settled() to report a new page. A drag moves the strip directly,
 * measured from values saved when the touch began.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Actions.h"
#include "engine/host/FrameLoop.h"

namespace engine::ui {

namespace {
constexpr int kScrollActionTag = 0x5c011;
constexpr float kFlickDistance = 48;
constexpr int kFlickFrames = 18;  // 0.3 s
constexpr float kPageSettleSeconds = 0.2f;

float scaledWidth(const Node& item) { return item.getContentSize().width * item.getScaleX(); }
float scaledHeight(const Node& item) { return item.getContentSize().height * item.getScaleY(); }
}  // namespace

Ref<ListView> ListView::create() { return engine::create<ListView>(); }

bool ListView::init() {
  if (!Widget::init()) return false;
  inner_ = make<Node>();
  addChild(inner_);
  setTouchEnabled(true);
  // Touches claimed by the list still go on to what lies below it.
  setSwallowTouches(false);
  return true;
}

void ListView::setContentSize(Size size) {
  Widget::setContentSize(size);
  // The strip doesn't exist until init() has made it.
  if (inner_) layoutItems();
}

void ListView::pushBackItem(Ref<Node> item) { insertItem(std::move(item), items_.size()); }

void ListView::insertItem(Ref<Node> item, std::size_t index) {
  // A null item, or one that already has a parent, is ignored; an index past the end appends.
  if (!item || item->getParent()) return;
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
  inner_->addChild(item);
  layoutItems();
}

void ListView::removeAllItems() {
  for (const Ref<Node>& item : items_) item->removeFromParent();
  items_.clear();
  layoutItems();
}

void ListView::setItemsMargin(float margin) {
  margin_ = margin;
  layoutItems();
}

float ListView::itemLeft(std::size_t index) const {
  float left = 0;
  for (std::size_t i = 0; i < index && i < items_.size(); ++i) left += scaledWidth(*items_[i]) + margin_;
  return left;
}

// Item sizes are read only here, so an item that is resized or scaled later keeps its old place
// until the next layout.
void ListView::layoutItems() {
  const float height = getContentSize().height;
  float left = 0;
  for (const Ref<Node>& item : items_) {
    const Vec2 anchor = item->getAnchorPoint();
    const float width = scaledWidth(*item), itemHeight = scaledHeight(*item);
    // The anchor term puts the item's left edge at left whatever its anchor: with left 110, width
    // 100 and anchor 0.5 the x is 160.
    item->setPosition(left + anchor.x * width, (height - itemHeight) / 2 + anchor.y * itemHeight);
    left += width + margin_;
  }
  // The loop adds a margin after the last item too, which is taken off: two items 100 wide with
  // margin 10 make 210.
  const float total = items_.empty() ? 0 : left - margin_;
  inner_->setContentSize({total, height});
  inner_->setPositionX(std::clamp(inner_->getPositionX(), minimumOffset(), 0.0f));
}

float ListView::minimumOffset() const {
  // A 500 wide strip in a 300 wide view can go to -200. A strip that fits gives 0, which keeps the
  // clamps' lower bound from passing their upper bound.
  return std::min(0.0f, getContentSize().width - inner_->getContentSize().width);
}

float ListView::offsetForPage(int page) const {
  if (items_.empty()) return 0;
  page = std::clamp(page, 0, static_cast<int>(items_.size()) - 1);
  return std::clamp(-itemLeft(static_cast<std::size_t>(page)), minimumOffset(), 0.0f);
}

float ListView::offsetForPercent(float percent) const {
  // NaN would pass through the clamp and end up in the strip's position.
  if (!std::isfinite(percent)) percent = 0;
  return minimumOffset() * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
}

int ListView::currentPage() const {
  const float shown = -inner_->getPositionX();
  int best = 0;
  float bestDistance = INFINITY;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Item edges are capped at the furthest scroll. With five items 100 wide in a 300 wide view,
    // pages 2, 3 and 4 all rest at 200, and the strict comparison below picks the first, page 2.
    const float distance = std::fabs(std::min(itemLeft(i), -minimumOffset()) - shown);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

float ListView::getScrollPercentHorizontal() const {
  const float range = -minimumOffset();
  return range > 0 ? -inner_->getPositionX() / range * 100.0f : 0.0f;
}

bool ListView::isScrolling() const { return inner_->getActionByTag(kScrollActionTag) != nullptr; }

void ListView::jumpToPage(int page) { moveStripTo(offsetForPage(page), 0); }
void ListView::scrollToPage(int page, float seconds) { moveStripTo(offsetForPage(page), seconds); }
void ListView::jumpToPercentHorizontal(float percent) { moveStripTo(offsetForPercent(percent), 0); }
void ListView::scrollToPercentHorizontal(float percent, float seconds) {
  moveStripTo(offsetForPercent(percent), seconds);
}

void ListView::moveStripTo(float offset, float seconds) {
  // The old scroll must go first, or it would keep moving the strip; its pending settled() call
  // goes with it.
  inner_->stopActionByTag(kScrollActionTag);
  if (framesFor(seconds) == 0) {
    inner_->setPositionX(offset);
    settled();
    return;
  }
  Ref<Action> scroll = act::sequence({act::eased(act::moveTo(seconds, {offset, inner_->getPositionY()}), act::Ease::Out),
                                      act::call([this] { settled(); })});
  // The tag sits on the whole sequence, so touches, new moves and isScrolling() can find it.
  scroll->setTag(kScrollActionTag);
  inner_->runAction(std::move(scroll));
}

void ListView::settled() {
  const int page = currentPage();
  // reportedPage_ starts at 0, so coming to rest on the first page before any other is not
  // reported.
  if (page == reportedPage_) return;
  reportedPage_ = page;
  if (pageChanged_) {
    // The copy stays valid if the handler sets a new one while it runs.
    auto handler = pageChanged_;
    handler(*this, page);
  }
}

void ListView::touchBegan(const Touch& touch) {
  inner_->stopActionByTag(kScrollActionTag);
  dragStartOffset_ = inner_->getPositionX();
  // Measured in the list's space, not the strip's, because the strip moves along with the finger.
  dragStartLocal_ = convertToNodeSpace(touch.location);
  dragStartFrame_ = FrameLoop::shared().frame();
  const Vec2 inStrip = inner_->convertToNodeSpace(touch.location);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->getBoundingBox().contains(inStrip)) {
      selected_ = static_cast<int>(i);
      break;
    }
  }
}

void ListView::touchMoved(const Touch& touch) {
  const float moved = convertToNodeSpace(touch.location).x - dragStartLocal_.x;
  inner_->setPositionX(std::clamp(dragStartOffset_ + moved, minimumOffset(), 0.0f));
}

// The inside flag is ignored, so a cancelled touch settles on a page as well.
void ListView::touchEnded(const Touch& touch, bool) {
  if (!paging_ || items_.empty()) return;
  const float moved = convertToNodeSpace(touch.location).x - dragStartLocal_.x;
  const auto frames = FrameLoop::shared().frame() - dragStartFrame_;
  const float distance = std::fabs(moved);
  int startPage = 0;
  float bestDistance = INFINITY;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Pages that share the last offset resolve to the lowest one. In the 500 wide strip above, a
    // drag back from -200 thus starts at page 2 and goes to page 1, where starting at 4 would lead
    // to 3 and not move.
    const float gap = std::fabs(offsetForPage(static_cast<int>(i)) - dragStartOffset_);
    if (gap < bestDistance) {
      bestDistance = gap;
      startPage = static_cast<int>(i);
    }
  }
  int target = currentPage();
  // In a 300 wide view, -60 in 10 frames is a flick and -160 passes half the view at any speed;
  // both go to the next page. A step beyond the first or last page is clamped by offsetForPage().
  if (distance > getContentSize().width / 2 || (distance > kFlickDistance && frames < kFlickFrames))
    target = startPage + (moved < 0 ? 1 : -1);
  scrollToPage(target, kPageSettleSeconds);
}

}  // namespace engine::ui
