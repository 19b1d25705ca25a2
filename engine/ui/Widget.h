#pragma once
// The base of every widget: a node that can be touched. A touch that begins
// inside an enabled, touch-enabled widget is claimed by it; the handler then
// hears Began, each Moved, and at the end Ended when the finger is lifted
// over the widget, Canceled when it is lifted elsewhere or the touch is
// cancelled. Widgets inside a clipping ancestor (a list view, a clipping
// panel) are touchable only where that ancestor shows them.

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace engine::ui {

enum class TouchEventKind { Began, Moved, Ended, Canceled };

class Widget;
using TouchHandler = std::function<void(Widget* sender, TouchEventKind kind)>;

class Widget : public Node {
 public:
  Widget();
  ~Widget() override;

  // One handler per widget; setting another replaces it.
  void setTouchHandler(TouchHandler handler) { handler_ = std::move(handler); }

  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  // A disabled widget takes no touches and shows its disabled look.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Swallowing widgets keep the touches they claim from what lies below.
  void setSwallowTouches(bool swallow);
  bool isSwallowingTouches() const;

  // A touch that began here is currently over the widget.
  bool isHighlighted() const { return highlighted_; }
  Vec2 getTouchBeganPosition() const { return beganPosition_; }
  Vec2 getTouchMovePosition() const { return movePosition_; }
  Vec2 getTouchEndPosition() const { return endPosition_; }

  // Whether a point in world units lies on the widget and inside every
  // clipping ancestor.
  bool hitTest(Vec2 world) const;

  void onEnter() override;
  void onExit() override;

 protected:
  // Clipping widgets limit drawing and touches of their descendants to
  // their own rectangle.
  virtual bool clipsDescendants() const { return false; }
  // The widget's own reaction, before the handler hears of it.
  virtual void touchBegan(const Touch& /*touch*/) {}
  virtual void touchMoved(const Touch& /*touch*/) {}
  virtual void touchEnded(const Touch& /*touch*/, bool /*inside*/) {}
  virtual void highlightChanged() {}

  // Draws the children inside the rectangle when clipping.
  void visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) override;

 private:
  bool containsWorldPoint(Vec2 world) const;
  void report(TouchEventKind kind);
  void setHighlighted(bool highlighted);

  Ref<TouchListener> listener_;
  TouchHandler handler_;
  bool touchEnabled_ = false;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool registered_ = false;
  Vec2 beganPosition_, movePosition_, endPosition_;
};

}  // namespace engine::ui
