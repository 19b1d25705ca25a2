#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {
namespace {

SDL_BlendMode sdlBlend(BlendMode blend) {
  switch (blend) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
  }
  return SDL_BLENDMODE_BLEND;
}

ClipVertex toClip(const Vertex& v) {
  return {v.position, v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f, v.uv};
}

}  // namespace

void RenderContext::setMapping(const TargetMapping& mapping) {
  flush();
  mapping_ = mapping;
}

void RenderContext::prepareBatch(const Texture* texture, BlendMode blend) {
  SDL_Texture* handle = texture ? texture->handle() : nullptr;
  if (handle != batchTexture_ || blend != batchBlend_) {
    flush();
    batchTexture_ = handle;
    batchBlend_ = blend;
  }
}

void RenderContext::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices, BlendMode blend) {
  prepareBatch(texture, blend);
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || static_cast<std::size_t>(std::max({ia, ib, ic})) >= vertices.size()) continue;
    appendTriangle(vertices[ia], vertices[ib], vertices[ic]);
  }
}

void RenderContext::drawQuad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color4 color,
                             BlendMode blend) {
  prepareBatch(texture, blend);
  ClipPolygon quad;
  for (int i = 0; i < 4; ++i) quad.push_back(toClip(Vertex{corners[i], color, uvs[i]}));
  appendConvex(std::move(quad));
}

void RenderContext::drawConvexPolygon(std::span<const Vec2> points, Color4 color) {
  if (points.size() < 3) return;
  prepareBatch(nullptr, BlendMode::Alpha);
  ClipPolygon polygon;
  polygon.reserve(points.size());
  for (const Vec2& point : points) polygon.push_back(toClip(Vertex{point, color, {}}));
  appendConvex(std::move(polygon));
}

void RenderContext::appendTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  appendConvex(ClipPolygon{toClip(a), toClip(b), toClip(c)});
}

// Whole convex shapes are clipped as one polygon, so that pieces share exact
// edges and the rasterizer leaves no seams between them.
bool RenderContext::fitToTarget(ClipPolygon& polygon) const {
  if (mapping_.scale <= 0 || mapping_.widthPixels <= 0 || mapping_.heightPixels <= 0) return true;
  // The target in design units, with a margin of a few pixels.
  const float margin = 4 / mapping_.scale;
  const float left = -mapping_.originPixels.x / mapping_.scale - margin;
  const float bottom = -mapping_.originPixels.y / mapping_.scale - margin;
  const float right = (mapping_.widthPixels - mapping_.originPixels.x) / mapping_.scale + margin;
  const float top = (mapping_.heightPixels - mapping_.originPixels.y) / mapping_.scale + margin;
  float minX = polygon[0].position.x, maxX = minX, minY = polygon[0].position.y, maxY = minY;
  for (const ClipVertex& corner : polygon) {
    if (!std::isfinite(corner.position.x) || !std::isfinite(corner.position.y)) return false;
    minX = std::min(minX, corner.position.x);
    maxX = std::max(maxX, corner.position.x);
    minY = std::min(minY, corner.position.y);
    maxY = std::max(maxY, corner.position.y);
  }
  if (maxX < left || minX > right || maxY < bottom || minY > top) return false;
  // SDL's software rasterizer misbehaves on triangles many screens across.
  const float reach = 4 * std::max(right - left, top - bottom);
  if (maxX - minX <= reach && maxY - minY <= reach) return true;
  std::vector<ClipPolygon> cut;
  clipConvexPiece(polygon, {{left, bottom}, {right, bottom}, {right, top}, {left, top}}, false, cut);
  if (cut.empty()) return false;
  polygon = std::move(cut.front());
  return true;
}

void RenderContext::appendConvex(ClipPolygon polygon) {
  if (polygon.size() < 3 || !fitToTarget(polygon)) return;
  std::vector<ClipPolygon> pieces{std::move(polygon)};
  for (const ClipRegion& region : clips_) {
    std::vector<ClipPolygon> next;
    if (region.inverted) {
      // Outside every polygon: cut the pieces by each in turn.
      next = std::move(pieces);
      for (const auto& stencil : region.polygons) {
        std::vector<ClipPolygon> cut;
        for (const auto& piece : next) clipConvexPiece(piece, stencil, true, cut);
        next = std::move(cut);
      }
    } else {
      for (const auto& piece : pieces)
        for (const auto& stencil : region.polygons) clipConvexPiece(piece, stencil, false, next);
    }
    pieces = std::move(next);
    if (pieces.empty()) return;
  }
  for (const auto& piece : pieces) appendTextureSafe(piece);
}

// SDL's software rasterizer maps textures wrongly across triangles much
// larger than a few hundred pixels (a full-screen picture shows a shifted
// wedge): textured shapes are cut into cells of a grid before they are
// drawn. The cells share their cut lines, so the pieces meet exactly.
void RenderContext::appendTextureSafe(const ClipPolygon& polygon) {
  constexpr float kCellPixels = 256;
  const float cell = kCellPixels / std::max(mapping_.scale, 1e-3f);
  float minX = polygon[0].position.x, maxX = minX, minY = polygon[0].position.y, maxY = minY;
  for (const ClipVertex& corner : polygon) {
    minX = std::min(minX, corner.position.x);
    maxX = std::max(maxX, corner.position.x);
    minY = std::min(minY, corner.position.y);
    maxY = std::max(maxY, corner.position.y);
  }
  if (!batchTexture_ || (maxX - minX <= cell && maxY - minY <= cell)) {
    appendMapped(polygon.data(), polygon.size());
    return;
  }
  // Cells on a grid anchored at design (0, 0), so that neighbouring shapes
  // are cut along the same lines.
  std::vector<ClipPolygon> pieces;
  for (float x = std::floor(minX / cell) * cell; x < maxX; x += cell) {
    for (float y = std::floor(minY / cell) * cell; y < maxY; y += cell) {
      pieces.clear();
      clipConvexPiece(polygon, {{x, y}, {x + cell, y}, {x + cell, y + cell}, {x, y + cell}}, false, pieces);
      for (const auto& piece : pieces) appendMapped(piece.data(), piece.size());
    }
  }
}

namespace {

// SDL draws a textured pair of triangles that forms an upright rectangle as
// a plain (possibly flipped) copy, and gets it wrong when the picture is
// turned a quarter: such quads are drawn as a fan around their centre
// instead, which SDL rasterizes as it should.
bool isQuarterTurnedRectangle(const float* xy, const float* uv) {
  constexpr float kEpsilon = 1e-3f;
  const float dx = xy[2] - xy[0], dy = xy[3] - xy[1];
  const float du = uv[2] - uv[0], dv = uv[3] - uv[1];
  const bool horizontal = std::fabs(dy) < kEpsilon, vertical = std::fabs(dx) < kEpsilon;
  return (horizontal && std::fabs(dv) > kEpsilon) || (vertical && std::fabs(du) > kEpsilon);
}

Uint8 channel(float value) { return static_cast<Uint8>(value <= 0 ? 0 : value >= 1 ? 255 : value * 255.0f + 0.5f); }

}  // namespace

void RenderContext::appendMapped(const ClipVertex* corners, std::size_t count) {
  if (count < 3) return;
  const int base = static_cast<int>(colors_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const ClipVertex& v = corners[i];
    // Whole pixels: SDL's software rasterizer truncates a triangle's bounding
    // box and loses the last row or column of shapes that start between
    // pixels.
    positions_.push_back(std::round(mapping_.originPixels.x + v.position.x * mapping_.scale));
    positions_.push_back(std::round(mapping_.heightPixels - (mapping_.originPixels.y + v.position.y * mapping_.scale)));
    colors_.push_back(Color4(channel(v.r), channel(v.g), channel(v.b), channel(v.a)));
    uvs_.push_back(v.uv.x);
    uvs_.push_back(v.uv.y);
  }
  if (count == 4 && batchTexture_ &&
      isQuarterTurnedRectangle(&positions_[2 * static_cast<std::size_t>(base)], &uvs_[2 * static_cast<std::size_t>(base)])) {
    const std::size_t first = static_cast<std::size_t>(base);
    float x = 0, y = 0, u = 0, v = 0, r = 0, g = 0, b = 0, a = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      x += positions_[2 * (first + i)] / 4;
      y += positions_[2 * (first + i) + 1] / 4;
      u += uvs_[2 * (first + i)] / 4;
      v += uvs_[2 * (first + i) + 1] / 4;
      r += corners[i].r / 4;
      g += corners[i].g / 4;
      b += corners[i].b / 4;
      a += corners[i].a / 4;
    }
    positions_.insert(positions_.end(), {x, y});
    uvs_.insert(uvs_.end(), {u, v});
    colors_.push_back(Color4(channel(r), channel(g), channel(b), channel(a)));
    const int centre = base + 4;
    for (int i = 0; i < 4; ++i) indices_.insert(indices_.end(), {centre, base + i, base + (i + 1) % 4});
    triangles_ += 4;
    return;
  }
  for (std::size_t i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + static_cast<int>(i));
    indices_.push_back(base + static_cast<int>(i) + 1);
  }
  triangles_ += static_cast<int>(count - 2);
}

void RenderContext::defer(Node* node, const Transform2D& parentTransform, float parentOpacity) {
  deferred_.push_back(Deferred{node->getGlobalZOrder(), Ref<Node>(node), parentTransform, parentOpacity, clips_});
}

void RenderContext::drawDeferred() {
  const std::vector<ClipRegion> outerClips = clips_;
  // Deferred nodes may defer others of their own; those follow in a later
  // round.
  while (!deferred_.empty()) {
    std::vector<Deferred> round = std::move(deferred_);
    deferred_.clear();
    std::stable_sort(round.begin(), round.end(), [](const Deferred& a, const Deferred& b) { return a.z < b.z; });
    for (Deferred& entry : round) {
      clips_ = std::move(entry.clips);
      drawingDeferred_ = entry.node.get();
      entry.node->visit(*this, entry.parentTransform, entry.parentOpacity);
      drawingDeferred_ = nullptr;
    }
  }
  clips_ = outerClips;
}

void RenderContext::pushClip(std::vector<std::vector<Vec2>> polygons, bool inverted) {
  clips_.push_back(ClipRegion{std::move(polygons), inverted});
}

void RenderContext::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void RenderContext::flush() {
  if (indices_.empty()) return;
  if (drawingEnabled_ && renderer_) {
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, sdlBlend(batchBlend_));
    else SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(batchBlend_));
    static_assert(sizeof(Color4) == sizeof(SDL_Color));
    SDL_RenderGeometryRaw(renderer_, batchTexture_, positions_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(colors_.data()), sizeof(SDL_Color), uvs_.data(),
                          2 * sizeof(float), static_cast<int>(colors_.size()), indices_.data(),
                          static_cast<int>(indices_.size()), sizeof(int));
  }
  ++drawCalls_;
  positions_.clear();
  colors_.clear();
  uvs_.clear();
  indices_.clear();
}

}  // namespace engine
