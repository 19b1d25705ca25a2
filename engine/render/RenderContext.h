#pragma once
// Everything that nodes draw goes through here as triangles in world design
// units. Consecutive triangles with the same texture and blend mode are
// batched into one SDL_RenderGeometry call; clip regions pushed by clip
// nodes cut the triangles on the way.

#include <span>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/render/ConvexClipping.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

struct Vertex {
  Vec2 position;  // world design units
  Color4 color;
  Vec2 uv;        // 0..1 across the texture
};

// Only the blend modes that the software renderer has too.
enum class BlendMode { Alpha, Additive, Opaque };

// Design units to target pixels: pixels = (origin + design × scale), y down.
struct TargetMapping {
  float scale = 1;
  Vec2 originPixels;   // where design (0, 0) lands, y measured from the bottom
  float heightPixels = 0;
  float widthPixels = 0;
};

class RenderContext {
 public:
  explicit RenderContext(SDL_Renderer* renderer) : renderer_(renderer) {}

  void setMapping(const TargetMapping& mapping);
  const TargetMapping& mapping() const { return mapping_; }

  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                     BlendMode blend = BlendMode::Alpha);
  // Corners in order around the quad (bottom-left, bottom-right, top-right,
  // top-left), with their texture coordinates.
  void drawQuad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color4 color,
                BlendMode blend = BlendMode::Alpha);
  void drawConvexPolygon(std::span<const Vec2> points, Color4 color);

  // Convex polygons in world units; children drawn until the matching pop
  // are kept inside their union (or, inverted, outside every one).
  void pushClip(std::vector<std::vector<Vec2>> polygons, bool inverted);
  void popClip();

  // Nodes with a global z-order are put aside while the tree is drawn and
  // drawn after it, in order of that value, inside the clips they were in.
  void defer(Node* node, const Transform2D& parentTransform, float parentOpacity);
  bool isDrawingDeferred(const Node* node) const { return drawingDeferred_ == node; }
  void drawDeferred();

  // Sends the pending batch to the device.
  void flush();

  // With drawing off, everything is prepared but nothing reaches the device
  // (measures the cost of drawing itself).
  void setDrawingEnabled(bool enabled) { drawingEnabled_ = enabled; }

  int drawCallsThisFrame() const { return drawCalls_; }
  int trianglesThisFrame() const { return triangles_; }
  void resetCounters() { drawCalls_ = triangles_ = 0; }

  SDL_Renderer* renderer() const { return renderer_; }

 private:
  struct ClipRegion {
    std::vector<std::vector<Vec2>> polygons;
    bool inverted;
  };
  void appendTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void appendConvex(ClipPolygon polygon);
  void appendTextureSafe(const ClipPolygon& polygon);
  // Drops a shape that lies wholly off the target, and cuts one that
  // reaches far beyond it down to the target.
  bool fitToTarget(ClipPolygon& polygon) const;
  void appendMapped(const ClipVertex* corners, std::size_t count);
  void prepareBatch(const Texture* texture, BlendMode blend);

  struct Deferred {
    float z;
    Ref<Node> node;
    Transform2D parentTransform;
    float parentOpacity;
    std::vector<ClipRegion> clips;
  };

  SDL_Renderer* renderer_;
  TargetMapping mapping_;
  std::vector<ClipRegion> clips_;
  std::vector<Deferred> deferred_;
  const Node* drawingDeferred_ = nullptr;

  SDL_Texture* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<float> positions_;  // pixel x, y pairs
  std::vector<Color4> colors_;
  std::vector<float> uvs_;
  std::vector<int> indices_;

  bool drawingEnabled_ = true;
  int drawCalls_ = 0;
  int triangles_ = 0;
};

}  // namespace engine
