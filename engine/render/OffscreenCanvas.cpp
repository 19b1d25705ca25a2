/*
 * Renders nodes into a texture through the same context that draws the screen. Each drawing call
 * borrows the context through a TargetScope, which switches the target and restores it on leaving,
 * so a canvas can be drawn in the middle of a frame.
 */
#include "engine/render/OffscreenCanvas.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"

namespace engine {
namespace {

// Draws into `target` and puts the previous target and mapping back after.
class TargetScope {
 public:
  explicit TargetScope(SDL_Texture* target)
      : context_(GraphicsDevice::context()), previousMapping_(context_.mapping()) {
    // Triangles batched so far belong to the old target and must reach it before the switch.
    context_.flush();
    previousTarget_ = SDL_GetRenderTarget(context_.renderer());
    SDL_SetRenderTarget(context_.renderer(), target);
  }
  ~TargetScope() {
    context_.flush();
    SDL_SetRenderTarget(context_.renderer(), previousTarget_);
    context_.setMapping(previousMapping_);
  }
  RenderContext& context() { return context_; }

 private:
  // Must stay declared before previousMapping_, whose initialiser reads through it.
  RenderContext& context_;
  TargetMapping previousMapping_;
  SDL_Texture* previousTarget_ = nullptr;
};

}  // namespace

Ref<OffscreenCanvas> OffscreenCanvas::create(Size designSize) {
  SDL_Renderer* renderer = GraphicsDevice::renderer();
  if (!renderer || designSize.width <= 0 || designSize.height <= 0) return nullptr;
  const float scale = Screen::shared().scale();
  // Rounded to whole pixels but at least one: at scale 0.5, a width of 5 gives 2.5 and so 3, while
  // 0.5 gives 0.25, rounds to 0 and is raised to 1.
  const int width = std::max(1, static_cast<int>(std::lround(designSize.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(designSize.height * scale)));
  SDL_Texture* handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!handle) return nullptr;
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  Ref<OffscreenCanvas> canvas = make<OffscreenCanvas>();
  canvas->texture_ = make<Texture>(handle, width, height);
  canvas->designSize_ = designSize;
  canvas->scale_ = scale;
  // A new target texture has undefined contents. clear uses texture_, so that is set first.
  canvas->clear();
  return canvas;
}

void OffscreenCanvas::clear(Color4 color) {
  TargetScope scope(texture_->handle());
  SDL_SetRenderDrawColor(scope.context().renderer(), color.r, color.g, color.b, color.a);
  SDL_RenderClear(scope.context().renderer());
}

void OffscreenCanvas::drawNode(Node& node) {
  TargetScope scope(texture_->handle());
  scope.context().setMapping(TargetMapping{scale_, {0, 0}, static_cast<float>(texture_->heightPixels()),
                                                 static_cast<float>(texture_->widthPixels())});
  Transform2D parent;
  // visit applies the node's own transform and opacity, so only its parent's are passed in; a node
  // without a parent starts from the defaults.
  if (const Node* parentNode = node.getParent()) parent = parentNode->nodeToWorldTransform();
  const float parentOpacity = node.getParent() ? node.getParent()->getDisplayedOpacity() : 1.0f;
  node.visit(scope.context(), parent, parentOpacity);
  // Nodes with a positive global z-order were put aside by visit, and have to be drawn while the
  // scope still points at this canvas.
  scope.context().drawDeferred();
}

bool OffscreenCanvas::savePng(const std::string& path) const {
  return GraphicsDevice::saveTargetAsPng(texture_->handle(), texture_->widthPixels(), texture_->heightPixels(), path);
}

}  // namespace engine
