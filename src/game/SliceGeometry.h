#pragma once
// The plane geometry of cutting a block: the side test, the split of a
// convex outline along a stroke, the ordering and centre of a piece, the
// shrunk outline that block pictures are clipped to, and the push that
// separates two pieces. Pure functions of points; SliceGeometry.cpp explains
// why they work and where they stop working.

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Geometry.h"

namespace slicing {

using engine::Vec2;

// Twice the signed area of the triangle (1, 2, 3): positive when the points
// turn counter-clockwise with y upwards. Single precision, in this order of
// operations, so that the side of a corner is decided the same way always.
float det(float x1, float y1, float x2, float y2, float x3, float y3);

// A corner less than this far outside the line through its neighbours is
// no corner: it would turn the outline by no more than rounding.
inline constexpr double kStraightCornerOffset = 0.01;

// The points of a convex set ordered clockwise (y upwards), starting at the
// leftmost one (lowest when tied), without the points that lie within
// kStraightCornerOffset of the line through their neighbours.
std::vector<Vec2> arrangeClockwise(std::vector<Vec2> points);

// The mean of the points; (0, 0) for none.
Vec2 getCenterOfGravity(std::span<const Vec2> points);

// The convex outline shrunk by 2 units: every edge moved 2 units inwards,
// in the outline's winding and starting near its first corner. Edges too
// short to survive drop out; with fewer than three corners every point is
// (0, 0).
std::vector<Vec2> calculateSmallPolygonVertices(std::span<const Vec2> vertices);

// The two point sets of a cut: each starts with `enter` and `exit`, then the
// corners on its side of the line, in the block's order. Corners to the left
// of enter→exit go to the first side, the others to the second. Both sides
// are empty when enter and exit are closer than kMinimumPieceWidth: such a
// chord can only cut off a sliver.
struct CutSides {
  std::vector<Vec2> first;
  std::vector<Vec2> second;
};
CutSides splitCorners(std::span<const Vec2> corners, Vec2 enter, Vec2 exit);

// A piece ready to become a body: its corners clockwise around its own
// centre, and that centre in the stage.
struct Piece {
  std::vector<Vec2> corners;  // relative to `center`, clockwise
  Vec2 center;
  Vec2 sidePoint;  // the last point of the side as received, for the push
};

// Thinnest piece that still gets a body: the picture is clipped 2 units
// inside the outline on every side, so anything thinner has no picture left.
inline constexpr float kMinimumPieceWidth = 4.5f;
// Points of a side closer than this to an earlier one are the same point
// (a stroke through a corner enters exactly there).
inline constexpr float kSamePointDistance = 0.5f;

// The piece for one side, or nothing when the side is degenerate: fewer than
// three distinct points, not finite, or thinner than kMinimumPieceWidth.
std::optional<Piece> makePiece(std::span<const Vec2> side);

// Width of a convex outline: the least distance between two parallel lines
// that hold it (one of them always lies along an edge).
float minimumWidth(std::span<const Vec2> outline);
// Area of an outline, either winding.
float polygonArea(std::span<const Vec2> outline);

// The impulse that pushes a piece away from the cut: `strength` (cutEffect
// × the piece's mass) perpendicular to the stroke, towards the side that
// `sidePoint` lies on. Vertical strokes and strokes at exactly 45 degrees
// upwards push horizontally, as the game always has.
Vec2 effectOfSlicing(Vec2 enter, Vec2 exit, Vec2 sidePoint, float strength);

// Where a piece's picture sits relative to the cut block's position: the
// picture's offset `r` in the block, turned with the block since the block's
// picture was laid (`angle` now, `stored` then; degrees, clockwise). Turns
// under a degree are ignored.
Vec2 textureOffset(Vec2 r, float angle, float stored);

}  // namespace slicing
