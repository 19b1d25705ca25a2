#pragma once
// A horizontal list: items side by side in a strip that the finger drags
// left and right inside the view's rectangle (which clips them). There is no
// inertia: a released strip stays where it is, unless paging is on, in which
// case it settles on a page (an item): the next one after a quick flick
// (more than 48 units in under 0.3 s) or a drag past half the view, else
// the nearest. Code can jump or scroll to a page or to a percentage of the
// scrollable width.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

class ListView : public Widget {
 public:
  static Ref<ListView> create();

  void pushBackItem(Ref<Node> item);
  void insertItem(Ref<Node> item, std::size_t index);
  void removeAllItems();
  const std::vector<Ref<Node>>& getItems() const { return items_; }
  Node* getItem(std::size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
  std::size_t itemCount() const { return items_.size(); }
  void setItemsMargin(float margin);
  float getItemsMargin() const { return margin_; }

  void setPagingEnabled(bool paging) { paging_ = paging; }
  bool isPagingEnabled() const { return paging_; }

  // The item whose left edge is nearest the view's left edge.
  int currentPage() const;
  void jumpToPage(int page);
  void scrollToPage(int page, float seconds);
  // 0 shows the first items, 100 the last ones.
  void jumpToPercentHorizontal(float percent);
  void scrollToPercentHorizontal(float percent, float seconds);
  float getScrollPercentHorizontal() const;
  bool isScrolling() const;

  // The item on which the latest touch began (-1 before the first touch).
  int getSelectedIndex() const { return selected_; }

  // Called when the strip comes to rest on another page than before.
  void setPageChangedHandler(std::function<void(ListView& list, int page)> handler) {
    pageChanged_ = std::move(handler);
  }

  // The strip that holds the items; its x is the scroll offset (0 or less).
  Node* getInnerContainer() const { return inner_.get(); }

  bool init() override;
  void setContentSize(Size size) override;

 protected:
  bool clipsDescendants() const override { return true; }
  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch, bool inside) override;

 private:
  void layoutItems();
  float itemLeft(std::size_t index) const;
  float offsetForPage(int page) const;
  float offsetForPercent(float percent) const;
  float minimumOffset() const;
  void moveStripTo(float offset, float seconds);
  void settled();

  Ref<Node> inner_;
  std::vector<Ref<Node>> items_;
  float margin_ = 0;
  bool paging_ = false;
  int selected_ = -1;
  int reportedPage_ = 0;
  float dragStartOffset_ = 0;
  Vec2 dragStartLocal_;
  std::int64_t dragStartFrame_ = 0;
  std::function<void(ListView&, int)> pageChanged_;
};

}  // namespace engine::ui
