// SceneStack::draw lives with the renderer: the core stack knows nothing of SDL.
#include "engine/core/Screen.h"
#include "engine/core/SceneStack.h"
#include "engine/render/RenderContext.h"

namespace engine {

void SceneStack::draw(RenderContext& context) {
  if (Scene* scene = runningScene()) scene->visit(context, Transform2D{}, 1.0f);
  context.drawDeferred();
  const float alpha = overlayAlpha();
  if (alpha <= 0 || !active_ || !active_->fade) return;
  const Size size = Screen::shared().designSize();
  const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
  context.drawConvexPolygon(corners, Color4(active_->fade->color, static_cast<std::uint8_t>(alpha * 255.0f + 0.5f)));
}

}  // namespace engine
