// Node::visit lives with the renderer: the core tree knows nothing of SDL.
#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

namespace engine {

void Node::visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) {
  if (!visible_) return;
  if (globalZOrder_ > 0 && !context.isDrawingDeferred(this)) {
    context.defer(this, parentTransform, parentOpacity);
    return;
  }
  const Transform2D world = parentTransform * nodeToParentTransform();
  const float opacity = parentOpacity * (opacity_ / 255.0f);
  sortChildrenIfNeeded();
  // Copy: drawing must not be upset by a child that removes itself.
  const std::vector<Ref<Node>> children = children_;
  std::size_t i = 0;
  for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) children[i]->visit(context, world, opacity);
  draw(context, world, opacity);
  for (; i < children.size(); ++i) children[i]->visit(context, world, opacity);
}

}  // namespace engine
