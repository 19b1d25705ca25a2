// The segment cast. Chipmunk also reports a shape that the segment starts
// inside (or on the edge of), at fraction 0 and with a point that is no
// entry point at all. A stroke cast both ways would then count a block it
// ends inside as crossed, so such reports are kept only when the segment
// really goes into the shape from its very edge.

#include <chipmunk/chipmunk.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/ChipmunkConversions.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
using physics_detail::fromChipmunk;
using physics_detail::isFinite;
using physics_detail::toChipmunk;

namespace {

constexpr double kInsideDistance = 1e-6;  // deeper than this is inside
constexpr double kProbeDistance = 1e-3;   // how far along to look for a way in

struct CastState {
  cpVect from, to;
  std::uint32_t categories;
  std::vector<SegmentHit>* hits;
};

void collectHit(cpShape* shape, cpVect point, cpVect normal, cpFloat fraction, void* data) {
  auto& cast = *static_cast<CastState*>(data);
  auto* body = static_cast<PhysicsBody*>(cpShapeGetUserData(shape));
  if (!body || !body->isInWorld() || !(body->category() & cast.categories)) return;
  if (fraction <= 0) {
    cpPointQueryInfo atStart;
    if (cpShapePointQuery(shape, cast.from, &atStart) < -kInsideDistance) return;
    const double length = cpvdist(cast.from, cast.to);
    const cpVect probe = cpvlerp(cast.from, cast.to, std::min(1.0, kProbeDistance / length));
    if (cpShapePointQuery(shape, probe, nullptr) >= 0) return;
    point = cast.from;
    normal = atStart.gradient;
    fraction = 0;
  }
  cast.hits->push_back({Ref<PhysicsBody>(body), fromChipmunk(point), fromChipmunk(normal), float(fraction)});
}

}  // namespace

std::vector<SegmentHit> PhysicsWorld::castSegment(Vec2 from, Vec2 to, std::uint32_t categories) const {
  std::vector<SegmentHit> hits;
  if (!isFinite(from) || !isFinite(to)) {
    logLine("PhysicsWorld::castSegment: refused an end point that is not a finite number");
    return hits;
  }
  if (from == to) return hits;
  CastState cast{toChipmunk(from), toChipmunk(to), categories, &hits};
  cpSpaceSegmentQuery(space_, cast.from, cast.to, 0, CP_SHAPE_FILTER_ALL, collectHit, &cast);
  std::sort(hits.begin(), hits.end(), [](const SegmentHit& a, const SegmentHit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.body->serial() < b.body->serial();
  });
  return hits;
}

}  // namespace engine
