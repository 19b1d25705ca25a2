#pragma once
// Drawn shapes: filled convex polygons with an outline, segments with a
// width, and dots. Points are in the node's space.

#include <vector>

#include "engine/core/Node.h"

namespace engine {

class ShapeNode : public Node {
 public:
  static Ref<ShapeNode> create() { return engine::create<ShapeNode>(); }

  void drawPolygon(std::vector<Vec2> points, Color4 fill, float borderWidth = 0, Color4 border = {});
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4 color);
  void drawDot(Vec2 center, float radius, Color4 color);
  void drawRect(Vec2 origin, Vec2 corner, Color4 fill) { drawPolygon({origin, {corner.x, origin.y}, corner, {origin.x, corner.y}}, fill); }
  void clear();
  bool isEmpty() const { return shapes_.empty(); }

  void draw(RenderContext& context, const Transform2D& world, float opacity) override;

  // The filled polygons and dots in world units (for stencils).
  void appendOutlines(const Transform2D& world, std::vector<std::vector<Vec2>>& out) const;

 private:
  enum class Kind { Polygon, Segment, Dot };
  struct Shape {
    Kind kind;
    std::vector<Vec2> points;
    Color4 fill;
    float width = 0;
    Color4 border;
  };
  std::vector<Shape> shapes_;
};

}  // namespace engine
