#include "StrokeCandidates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/physics/PhysicsBodyComponent.h"
#include "game/PhysicsWorldScene.h"
#include "game/StageCategories.h"

namespace solve {
namespace {

using engine::Vec2;

// Past the block's outline on each side, as a player's stroke overshoots.
constexpr float kOvershoot = 30;
// Crossing points closer than this count as the same cut.
constexpr float kSameCut = 8;
constexpr float kPi = 3.14159265f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where segment p→q crosses segment a→b, as the parameter along p→q.
bool crossing(Vec2 p, Vec2 q, Vec2 a, Vec2 b, float& t) {
  const Vec2 r = q - p, s = b - a;
  const float d = cross(r, s);
  if (std::abs(d) < 1e-9f) return false;
  t = cross(a - p, s) / d;
  const float u = cross(a - p, r) / d;
  return t >= 0 && t <= 1 && u >= 0 && u < 1;
}

std::vector<float> crossings(const BlockOutline& block, Vec2 from, Vec2 to) {
  std::vector<float> found;
  const std::size_t n = block.corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    float t = 0;
    if (crossing(from, to, block.corners[i], block.corners[(i + 1) % n], t)) found.push_back(t);
  }
  std::sort(found.begin(), found.end());
  return found;
}

Vec2 centreOf(const std::vector<Vec2>& corners) {
  Vec2 sum;
  for (Vec2 corner : corners) sum = sum + corner;
  return corners.empty() ? sum : sum / static_cast<float>(corners.size());
}

// The part of the infinite line through `a` and `b` inside the area.
bool clipToArea(Vec2 a, Vec2 b, const PlayArea& area, Vec2& from, Vec2& to) {
  const Vec2 d = b - a;
  float low = -1e9f, high = 1e9f;
  const auto bound = [&](float p, float dp, float lo, float hi) {
    if (std::abs(dp) < 1e-9f) return p >= lo && p <= hi;
    float t0 = (lo - p) / dp, t1 = (hi - p) / dp;
    if (t0 > t1) std::swap(t0, t1);
    low = std::max(low, t0);
    high = std::min(high, t1);
    return low <= high;
  };
  if (!bound(a.x, d.x, area.left, area.right) || !bound(a.y, d.y, area.bottom, area.top)) return false;
  from = a + d * low;
  to = a + d * high;
  return true;
}

bool inside(Vec2 p, const PlayArea& area) {
  return p.x >= area.left && p.x <= area.right && p.y >= area.bottom && p.y <= area.top;
}

}  // namespace

// A plan is written with one decimal; the search tries exactly what the
// script will say.
Vec2 asWritten(Vec2 p) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", p.x);
  const float x = std::strtof(text, nullptr);
  std::snprintf(text, sizeof text, "%.1f", p.y);
  return {x, std::strtof(text, nullptr)};
}

std::vector<BlockOutline> cuttableBlocks(PhysicsWorldScene& layer) {
  std::vector<BlockOutline> blocks;
  for (const auto& body : layer.sliceableBodies) {
    if (!body->isInWorld() || !body->node()) continue;
    if (!(body->category() & stage::kSliceableCategories)) continue;
    blocks.push_back({body->node()->getTag(), body->worldVertices()});
  }
  return blocks;
}

std::string cutSignature(const std::vector<BlockOutline>& blocks, Vec2 from, Vec2 to) {
  std::vector<std::string> parts;
  for (const BlockOutline& block : blocks) {
    const std::vector<float> at = crossings(block, from, to);
    if (at.size() != 2) continue;
    const Vec2 a = from + (to - from) * at[0], b = from + (to - from) * at[1];
    char part[96];
    // Either direction cuts the same pieces.
    const bool swap = std::make_pair(a.x, a.y) > std::make_pair(b.x, b.y);
    const Vec2 p = swap ? b : a, q = swap ? a : b;
    std::snprintf(part, sizeof part, "%d:%d,%d-%d,%d", block.tag, int(std::lround(p.x / kSameCut)),
                  int(std::lround(p.y / kSameCut)), int(std::lround(q.x / kSameCut)), int(std::lround(q.y / kSameCut)));
    parts.emplace_back(part);
  }
  std::sort(parts.begin(), parts.end());
  std::string signature;
  for (const std::string& part : parts) signature += part + ";";
  return signature;
}

std::vector<Candidate> strokeCandidates(const std::vector<BlockOutline>& blocks, const PlayArea& area) {
  std::vector<Candidate> out;
  std::set<std::string> seen;
  const auto consider = [&](Vec2 from, Vec2 to) {
    from = asWritten(from);
    to = asWritten(to);
    if (!inside(from, area) || !inside(to, area) || from.distance(to) < 20) return;
    std::string signature = cutSignature(blocks, from, to);
    if (signature.empty() || !seen.insert(signature).second) return;
    out.push_back({from, to, std::move(signature)});
  };
  // A line through two points: the short stroke over the block, and the
  // long one across the play area.
  const auto line = [&](const BlockOutline& block, Vec2 a, Vec2 b) {
    if (a.distance(b) < 1) return;
    Vec2 from, to;
    if (!clipToArea(a, b, area, from, to)) return;
    const std::vector<float> at = crossings(block, from, to);
    if (at.size() == 2) {
      const Vec2 d = (to - from) / std::max(1e-6f, from.distance(to));
      const Vec2 enter = from + (to - from) * at[0], exit = from + (to - from) * at[1];
      consider(enter - d * kOvershoot, exit + d * kOvershoot);
    }
    consider(from, to);
  };
  for (const BlockOutline& block : blocks) {
    const std::size_t n = block.corners.size();
    const Vec2 centre = centreOf(block.corners);
    // Points on the outline: near each corner and along each edge.
    std::vector<Vec2> points;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec2 a = block.corners[i], b = block.corners[(i + 1) % n];
      points.push_back(a + (centre - a) * 0.12f);
      for (float t : {0.25f, 0.5f, 0.75f}) points.push_back(a + (b - a) * t);
    }
    for (std::size_t i = 0; i < points.size(); ++i)
      for (std::size_t j = i + 1; j < points.size(); ++j) line(block, points[i], points[j]);
    // The angles that matter: level, upright, and the diagonals, through
    // the middle and a third either side.
    float extent = 0;
    for (Vec2 corner : block.corners) extent = std::max(extent, corner.distance(centre));
    for (int degrees : {0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165}) {
      const float angle = static_cast<float>(degrees) * kPi / 180;
      const Vec2 direction{std::cos(angle), std::sin(angle)}, normal{-direction.y, direction.x};
      for (float offset : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
        const Vec2 through = centre + normal * (offset * extent);
        line(block, through, through + direction);
      }
    }
  }
  return out;
}

}  // namespace solve
