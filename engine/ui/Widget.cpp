/*
 * Connects a node to the touch dispatcher through one listener that is registered while the node
 * is on stage. A touch is claimed only if it passes hitTest(), and from then on each step updates
 * the stored position and the highlight, calls the widget's own virtual reaction, and last reports
 * to the handler. Clipping is applied twice, to touches in hitTest() and to drawing in visit().
 */
#include "engine/ui/Widget.h"

#include "engine/render/RenderContext.h"

namespace engine::ui {

Widget::Widget() : listener_(TouchListener::create()) {
  listener_->swallowTouches = true;
  listener_->onBegan = [this](const Touch& touch) {
    if (!touchEnabled_ || !enabled_ || !hitTest(touch.location)) return false;
    // The handler may drop the last other reference to this widget; this one keeps it alive until
    // the callback returns.
    Ref<Widget> keep(this);
    beganPosition_ = movePosition_ = touch.location;
    setHighlighted(true);
    touchBegan(touch);
    report(TouchEventKind::Began);
    return true;
  };
  listener_->onMoved = [this](const Touch& touch) {
    Ref<Widget> keep(this);
    movePosition_ = touch.location;
    setHighlighted(hitTest(touch.location));
    touchMoved(touch);
    report(TouchEventKind::Moved);
  };
  listener_->onEnded = [this](const Touch& touch) {
    Ref<Widget> keep(this);
    endPosition_ = touch.location;
    // Tested once, before any reaction can move things, so touchEnded() and the handler get the
    // same answer.
    const bool inside = hitTest(touch.location);
    setHighlighted(false);
    touchEnded(touch, inside);
    report(inside ? TouchEventKind::Ended : TouchEventKind::Canceled);
  };
  listener_->onCancelled = [this](const Touch& touch) {
    Ref<Widget> keep(this);
    endPosition_ = touch.location;
    setHighlighted(false);
    touchEnded(touch, false);
    report(TouchEventKind::Canceled);
  };
}

// The listener's callbacks hold a plain pointer to this widget, so it must leave the dispatcher
// before the widget is gone.
Widget::~Widget() { TouchDispatcher::shared().removeListener(listener_.get()); }

void Widget::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) setHighlighted(false);
}

void Widget::setSwallowTouches(bool swallow) { listener_->swallowTouches = swallow; }
bool Widget::isSwallowingTouches() const { return listener_->swallowTouches; }

void Widget::onEnter() {
  Node::onEnter();
  // Clean-up drops node listeners; register afresh on every entry.
  TouchDispatcher::shared().removeListener(listener_.get());
  TouchDispatcher::shared().addListener(listener_, this);
}

void Widget::onExit() {
  TouchDispatcher::shared().removeListener(listener_.get());
  // Leaving in the middle of a touch must not keep the pressed look for the next entry.
  setHighlighted(false);
  Node::onExit();
}

bool Widget::containsWorldPoint(Vec2 world) const {
  // The point is converted to the node's own space, so the test also holds for a moved or scaled
  // widget; points on the edges count as inside.
  const Vec2 local = convertToNodeSpace(world);
  const Size size = getContentSize();
  return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool Widget::hitTest(Vec2 world) const {
  if (!containsWorldPoint(world)) return false;
  // The walk goes up to the root, as a clipping widget may sit several levels above; ancestors
  // that are plain nodes are passed over.
  for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
    const auto* widget = dynamic_cast<const Widget*>(ancestor);
    if (widget && widget->clipsDescendants() && !widget->containsWorldPoint(world)) return false;
  }
  return true;
}

void Widget::report(TouchEventKind kind) {
  if (!handler_) return;
  // Copy: the handler may replace itself.
  TouchHandler handler = handler_;
  handler(this, kind);
}

void Widget::setHighlighted(bool highlighted) {
  // highlightChanged() runs only on a real change, not at each move of the finger.
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  highlightChanged();
}

void Widget::visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) {
  if (!clipsDescendants() || !isVisible()) {
    Node::visit(context, parentTransform, parentOpacity);
    return;
  }
  // Needed only for the clip's corners; Node::visit() is still given the parent's transform.
  const Transform2D world = parentTransform * nodeToParentTransform();
  const Size size = getContentSize();
  context.pushClip({{world.apply({0, 0}), world.apply({size.width, 0}), world.apply({size.width, size.height}),
                     world.apply({0, size.height})}},
                   false);
  Node::visit(context, parentTransform, parentOpacity);
  // Each push needs its pop, or the clip would stay in force for whatever is drawn next.
  context.popClip();
}

}  // namespace engine::ui
