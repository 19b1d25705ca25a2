#pragma once
// Draws a loaded tile map: one child node per tile layer (groups nest), with
// the layer's visibility, opacity and offset, and in it one sprite batch per
// tileset image holding a sprite per tile, flip bits applied. The node owns
// its map; the game reads and edits it through map() (the stage reader
// hides and removes tiles), and the sprites follow the edits before the
// next frame is drawn. Object and image layers are not drawn.
//
// The node's content is the map in points, its origin the map's bottom-left
// corner, so tile (x, y) lies at map.tilePosition(x, y).
//
// The map's types stay out of this header: the map's layer and the scene's
// layer share a name, and scene code includes this one.

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace engine {

struct TileMap;

class TileMapNode : public Node {
 public:
  // `folder` is where the map's relative image paths start: the map file's
  // folder, or the resource folder of a map given as text. Images load
  // through the texture store; one that can't be loaded leaves its tiles
  // undrawn.
  static Ref<TileMapNode> create(TileMap map, std::filesystem::path folder);

  // Tiles may be hidden, removed or set; layers must not be added or taken
  // away, as the layer nodes refer to them.
  TileMap& map() { return *map_; }
  const TileMap& map() const { return *map_; }

  // The node of the first tile layer of that name; null when there is none.
  Node* layerNode(std::string_view name);
  // The sprite that shows tile (x, y) of that layer, up to date with the
  // map; null when the cell is empty or its image couldn't be loaded.
  Sprite* tileSprite(std::string_view layerName, int x, int y);

  void visit(RenderContext& context, const Transform2D& parentTransform, float parentOpacity) override;

  // For create() only.
  TileMapNode(TileMap map, std::filesystem::path folder);
  ~TileMapNode() override;

 private:
  struct Drawing;

  std::unique_ptr<TileMap> map_;
  std::unique_ptr<Drawing> drawing_;
};

}  // namespace engine
