/*
 * Keeps a list of polygons, segments and dots and replays it on each draw as convex polygons in
 * world units, in the order added, so later shapes cover earlier ones. The three add methods only
 * append to the list; geometry is worked out anew in each pass, which lets the node move or scale
 * without touching the stored points. Segments and dots share the fields of polygons: their radius
 * sits in the width and their colour in the fill.
 */
#include "engine/render/ShapeNode.h"

#include <cmath>

#include "engine/render/RenderContext.h"

namespace engine {
namespace {

constexpr int kCircleSegments = 24;

Color4 faded(Color4 color, float opacity) {
  return Color4(color.r, color.g, color.b, static_cast<std::uint8_t>(color.a * opacity + 0.5f));
}

std::vector<Vec2> circle(Vec2 center, float radius) {
  std::vector<Vec2> points;
  points.reserve(kCircleSegments);
  for (int i = 0; i < kCircleSegments; ++i) {
    // Steps of 15 degrees, starting on the positive x side: i = 6 gives a quarter turn, the point
    // straight along y from the centre.
    const float angle = 2 * kPi * static_cast<float>(i) / kCircleSegments;
    points.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
  return points;
}

std::vector<Vec2> transformed(const Transform2D& world, const std::vector<Vec2>& points) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const Vec2& point : points) out.push_back(world.apply(point));
  return out;
}

// A thick line as a quad, in world units; square caps (extended by the
// half width) close the corners of outlines.
void drawThickLine(RenderContext& context, Vec2 a, Vec2 b, float halfWidth, Color4 color, bool squareCaps = false) {
  Vec2 along = b - a;
  const float length = along.length();
  // A line without length has no direction, and the divisions by the length below need one.
  if (length <= 0 || halfWidth <= 0) return;
  if (squareCaps) {
    const Vec2 extension = along * (halfWidth / length);
    a -= extension;
    b += extension;
    along = b - a;
  }
  // The length is measured again because the caps may have changed it. For a = (0, 0), b = (10, 0)
  // and a half width of 2 with caps, the ends move to (-2, 0) and (12, 0), the normal is (0, 2),
  // and the quad spans (-2, -2) to (12, 2).
  const Vec2 normal = Vec2(-along.y, along.x) * (halfWidth / along.length());
  const Vec2 quad[4] = {a - normal, b - normal, b + normal, a + normal};
  context.drawConvexPolygon(quad, color);
}

}  // namespace

void ShapeNode::drawPolygon(std::vector<Vec2> points, Color4 fill, float borderWidth, Color4 border) {
  shapes_.push_back(Shape{Kind::Polygon, std::move(points), fill, borderWidth, border});
}

void ShapeNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4 color) {
  shapes_.push_back(Shape{Kind::Segment, {from, to}, color, radius, {}});
}

void ShapeNode::drawDot(Vec2 center, float radius, Color4 color) {
  shapes_.push_back(Shape{Kind::Dot, {center}, color, radius, {}});
}

void ShapeNode::clear() { shapes_.clear(); }

void ShapeNode::draw(RenderContext& context, const Transform2D& world, float opacity) {
  if (opacity <= 0) return;
  // Widths scale with the node (uniform scale assumed for thickness).
  const float widthScale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
  for (const Shape& shape : shapes_) {
    switch (shape.kind) {
      case Kind::Polygon: {
        const std::vector<Vec2> points = transformed(world, shape.points);
        if (shape.fill.a > 0) context.drawConvexPolygon(points, faded(shape.fill, opacity));
        // Drawn after the fill so that it lies on top. The width goes in as a half width: 2 gives
        // a stroke 4 thick, centred on the edge. The modulo joins the last point to the first.
        if (shape.width > 0 && shape.border.a > 0)
          for (std::size_t i = 0; i < points.size(); ++i)
            drawThickLine(context, points[i], points[(i + 1) % points.size()], shape.width * widthScale,
                          faded(shape.border, opacity), true);
        break;
      }
      case Kind::Segment: {
        const Vec2 a = world.apply(shape.points[0]), b = world.apply(shape.points[1]);
        const float radius = shape.width * widthScale;
        const Color4 color = faded(shape.fill, opacity);
        // The two circles round the ends. When both ends coincide the quad is skipped and the
        // circles alone leave a dot.
        drawThickLine(context, a, b, radius, color);
        context.drawConvexPolygon(circle(a, radius), color);
        context.drawConvexPolygon(circle(b, radius), color);
        break;
      }
      case Kind::Dot:
        context.drawConvexPolygon(circle(world.apply(shape.points[0]), shape.width * widthScale),
                                  faded(shape.fill, opacity));
        break;
    }
  }
}

void ShapeNode::appendOutlines(const Transform2D& world, std::vector<std::vector<Vec2>>& out) const {
  for (const Shape& shape : shapes_) {
    // Fewer than three points enclose no area. The fill's alpha plays no part here, and segments
    // add nothing.
    if (shape.kind == Kind::Polygon && shape.points.size() >= 3) out.push_back(transformed(world, shape.points));
    if (shape.kind == Kind::Dot) out.push_back(transformed(world, circle(shape.points[0], shape.width)));
  }
}

}  // namespace engine
