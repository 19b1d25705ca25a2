/*
 * Turns a widget's rectangle into textured quads for the render context. Without slices one quad
 * covers the whole rectangle; with them the rectangle and the image are cut by matching grids of
 * three rows and three columns, and each cell goes through the same helper, which transforms its
 * corners and pairs them with texture coordinates.
 */
#include "engine/ui/ImageDrawing.h"

#include <algorithm>
#include <array>

#include "engine/render/RenderContext.h"

namespace engine::ui {

namespace {

void drawPiece(RenderContext& context, const Texture& texture, const Transform2D& world, Rect target, Rect uv,
               Color4 color) {
  // Cells can come out empty, for example the middle column once the borders fill the width, and
  // are dropped here.
  if (target.size.width <= 0 || target.size.height <= 0) return;
  const Vec2 corners[4] = {world.apply({target.minX(), target.minY()}), world.apply({target.maxX(), target.minY()}),
                           world.apply({target.maxX(), target.maxY()}), world.apply({target.minX(), target.maxY()})};
  // Texture coordinates run downwards from the image's top.
  const Vec2 uvs[4] = {{uv.minX(), uv.maxY()}, {uv.maxX(), uv.maxY()}, {uv.maxX(), uv.minY()}, {uv.minX(), uv.minY()}};
  context.drawQuad(&texture, corners, uvs, color);
}

}  // namespace

void drawImage(RenderContext& context, const Texture& texture, Size size, const Transform2D& world, Color4 color,
               const std::optional<SliceInsets>& slices) {
  if (size.width <= 0 || size.height <= 0 || color.a == 0) return;
  const float imageWidth = static_cast<float>(texture.widthPixels());
  const float imageHeight = static_cast<float>(texture.heightPixels());
  if (imageWidth <= 0 || imageHeight <= 0) return;
  if (!slices) {
    drawPiece(context, texture, world, Rect(0, 0, size.width, size.height), Rect(0, 0, 1, 1), color);
    return;
  }
  // The left and bottom insets are clamped first and the opposite ones get what remains, so
  // borders never overlap in the image: 15 and 10 on a 20 pixel image become 15 and 5.
  SliceInsets in = *slices;
  in.left = std::clamp(in.left, 0.0f, imageWidth);
  in.right = std::clamp(in.right, 0.0f, imageWidth - in.left);
  in.bottom = std::clamp(in.bottom, 0.0f, imageHeight);
  in.top = std::clamp(in.top, 0.0f, imageHeight - in.bottom);
  // A rectangle smaller than the borders shrinks them evenly.
  const float shrinkX = in.left + in.right > size.width ? size.width / (in.left + in.right) : 1.0f;
  const float shrinkY = in.bottom + in.top > size.height ? size.height / (in.bottom + in.top) : 1.0f;
  // A 30 pixel wide image with insets of 10 drawn 100 wide gives xs 0, 10, 90, 100 and us 0, 1/3,
  // 2/3, 1. Drawn 10 wide, shrinkX is 0.5 and xs is 0, 5, 5, 10.
  const std::array<float, 4> xs = {0, in.left * shrinkX, size.width - in.right * shrinkX, size.width};
  const std::array<float, 4> ys = {0, in.bottom * shrinkY, size.height - in.top * shrinkY, size.height};
  const std::array<float, 4> us = {0, in.left / imageWidth, 1 - in.right / imageWidth, 1};
  // v grows downwards: the bottom row of the image is v = 1.
  const std::array<float, 4> vs = {1, 1 - in.bottom / imageHeight, in.top / imageHeight, 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect target(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
      const Rect uv(us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1]);
      drawPiece(context, texture, world, target, uv, color);
    }
  }
}

}  // namespace engine::ui
