// Sloped blocks are right triangles from a start tile at the top of the
// slope to an end tile at its bottom; the path between them depends on the
// slope (1:1, 1:2 or 2:1, falling left or right). Complex blocks are
// octagons spanned by two corner tiles, and diamonds found on the 45-degree
// path.

#include <array>
#include <numbers>
#include <optional>

#include "stage/StageTile.h"
#include "stage/Tiled2stage.h"

namespace stage_detail {
namespace {

constexpr std::array<SlopeVariant, 6> kSlopes = {{
    {Role::TopRight45, Role::BottomLeft45, true, 2, 2, true, 0},
    {Role::TopLeft45, Role::BottomRight45, false, 2, 2, true, 1},
    {Role::TopRight30, Role::BottomLeft30, true, 2, 1, false, 2},
    {Role::TopLeft30, Role::BottomRight30, false, 2, 1, false, 3},
    {Role::TopRight60, Role::BottomLeft60, true, 1, 2, false, 4},
    {Role::TopLeft60, Role::BottomRight60, false, 1, 2, false, 5},
}};

const SlopeVariant* slopeStartingWith(Role edge) {
  for (const SlopeVariant& variant : kSlopes)
    if (variant.start == edge) return &variant;
  return nullptr;
}

// The end tile of the variant's path from (x, y), if any.
std::optional<StageTile> findEnd(const StageTiles& tiles, const engine::MapLayer& layer, int x, int y,
                                 const SlopeVariant& variant) {
  const std::optional<std::pair<int, int>> end = tiles.slopeEnd(layer, x, y, variant);
  if (!end) return std::nullopt;
  return StageTile(tiles, layer, end->first, end->second);
}

}  // namespace

void makeTriangleBlock(const StageTiles& tiles, Tiled2stage::BlockList& blocks, const engine::MapLayer& layer, int x,
                       int y) {
  const StageTile start(tiles, layer, x, y);
  const SlopeVariant* variant = slopeStartingWith(start.marks().edge);
  if (start.marks().line == Line::None || !variant) return;

  const std::optional<StageTile> end = findEnd(tiles, layer, x, y, *variant);
  if (!end) return;
  DataManager::block block;
  block.type = setBlockType(start.marks().object);
  const DataManager::Point v0{variant->leftward ? start.right() : start.left(), start.top()};
  block.vertices.reserve(4);
  block.vertices.push_back(v0);

  const Line endLine = end->marks().line;
  if (variant->leftward) {
    if (endLine == Line::Under) block.vertices.push_back({v0.x, end->bottom()});
    block.vertices.push_back({end->left(), end->bottom()});
    if (endLine == Line::Over) block.vertices.push_back({end->left(), v0.y});
  } else {
    if (endLine == Line::Over) block.vertices.push_back({end->right(), v0.y});
    block.vertices.push_back({end->right(), end->bottom()});
    if (endLine == Line::Under) block.vertices.push_back({v0.x, end->bottom()});
  }
  blocks.push_back(calcLocalVertices(std::move(block)));
}

void makeComplexBlock(const StageTiles& tiles, Tiled2stage::BlockList& blocks, const engine::MapLayer& layer, int x,
                      int y) {
  const StageTile tile(tiles, layer, x, y);
  const TileMarks& marks = tile.marks();

  if (marks.edge == Role::TopLeftCorner) {
    DataManager::block block;
    block.type = setBlockType(marks.object);
    block.vertices.push_back({tile.left(), tile.center().y});
    blocks.push_back(std::move(block));
  }

  if (marks.hasRole(Role::TopRightCorner) && !blocks.empty() && !blocks.back().vertices.empty()) {
    DataManager::block& last = blocks.back();
    const DataManager::Point p0 = last.vertices.front();
    const DataManager::Point right{tile.right(), tile.center().y};
    const DataManager::Point middle{(p0.x + right.x) / 2, p0.y};
    const float radius = middle.x - p0.x;
    last.center = middle;
    last.localVertices.clear();
    // The angle steps down from π in double precision and is narrowed
    // before each use, which fixes the corners to the last bit.
    float theta = std::numbers::pi_v<float>;
    for (int corner = 0; corner < 8; ++corner) {
      last.localVertices.push_back(rotateVec2({radius, 0}, theta));
      theta = static_cast<float>(double(theta) - std::numbers::pi / 4);
    }
    for (int corner = 1; corner < 8; ++corner) last.vertices.push_back(last.localVertices[corner] + middle);
  }

  if (marks.edge == Role::TopRight45) {
    const DataManager::Point v0{tile.right(), tile.top()};
    const std::optional<StageTile> end = findEnd(tiles, layer, x, y, kSlopes[0]);
    if (!end) return;
    const DataManager::Point p = end->position();
    DataManager::block block;
    block.type = setBlockType(marks.object);
    block.vertices = {v0, {2 * v0.x - p.x, p.y}, {v0.x, 2 * p.y - v0.y}, p};
    blocks.push_back(calcLocalVertices(std::move(block)));
  }
}

}  // namespace stage_detail

void Tiled2stage::makeTriangleBlockData(const Map& map, BlockList& blocks, const MapLayer& layer, int x, int y) {
  stage_detail::makeTriangleBlock(stage_detail::StageTiles(map), blocks, layer, x, y);
}

void Tiled2stage::makeComplexBlockData(const Map& map, BlockList& blocks, const MapLayer& layer, int x, int y) {
  stage_detail::makeComplexBlock(stage_detail::StageTiles(map), blocks, layer, x, y);
}
