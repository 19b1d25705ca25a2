#pragma once
// Shows its children only inside its stencil (or, inverted, only outside
// it). The stencil is a sprite (its rectangle) or a shape node (its filled
// polygons and dots), placed in the clip node's space; it is not drawn by
// the clip node, and may be shown elsewhere in the tree at the same time.
// Each stencil polygon must be convex.

#include "engine/core/Node.h"

namespace engine {

class ClipNode : public Node {
 public:
  static Ref<ClipNode> create(Ref<Node> stencil = nullptr);

  void setStencil(Ref<Node> stencil) { stencil_ = std::move(stencil); }
  Node* getStencil() const { return stencil_.get(); }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  void visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) override;

 private:
  Ref<Node> stencil_;
  bool inverted_ = false;
};

}  // namespace engine
