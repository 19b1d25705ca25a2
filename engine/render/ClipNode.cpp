/*
 * Gathers the stencil's outlines in world space, pushes them as a clip, draws the children and
 * pops the clip again. Outlines are gathered anew on each visit, so a moved stencil takes effect
 * at the next one.
 */
#include "engine/render/ClipNode.h"

#include "engine/render/RenderContext.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

void collectStencil(const Node& node, const Transform2D& world, std::vector<std::vector<Vec2>>& out) {
  if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
    std::vector<Vec2> outline;
    sprite->appendOutline(world, outline);
    out.push_back(std::move(outline));
  } else if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) {
    shape->appendOutlines(world, out);
  }
  // Hidden children add nothing, but the stencil root's own visibility is not tested.
  for (const auto& child : node.getChildren())
    if (child->isVisible()) collectStencil(*child, world * child->nodeToParentTransform(), out);
}

}  // namespace

Ref<ClipNode> ClipNode::create(Ref<Node> stencil) {
  Ref<ClipNode> clip = engine::create<ClipNode>();
  clip->setStencil(std::move(stencil));
  return clip;
}

void ClipNode::visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) {
  if (!isVisible()) return;
  const Transform2D world = parentTransform * nodeToParentTransform();
  std::vector<std::vector<Vec2>> polygons;
  if (stencil_) collectStencil(*stencil_, world * stencil_->nodeToParentTransform(), polygons);
  context.pushClip(std::move(polygons), inverted_);
  // Node::visit receives the parent's transform, as this method does; world serves only the
  // stencil.
  Node::visit(context, parentTransform, parentOpacity);
  context.popClip();
}

}  // namespace engine
