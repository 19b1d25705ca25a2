#pragma once
// A tile map as the map editor writes it (TMX with TSX tilesets and TX
// templates), read into plain data, plus the game's view of it: tile
// positions from the bottom-left corner with y upwards, tile properties by
// global tile id, and object property maps in the same coordinates.
//
// Editor coordinates (rows from the top, object y from the top) stay as
// written in the data members, so that tools can reproduce the document; the
// view functions below convert.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/tilemap/TileGrid.h"
#include "engine/tilemap/TileProperties.h"

namespace engine {

struct TileMapImage {
  std::string source;  // as written, relative to the file that names it
  int width = 0;
  int height = 0;
  std::optional<Color3> transparentColor;
};

enum class MapObjectShape { Rectangle, Ellipse, Point, Polygon, Polyline, Text, Tile };

struct MapObjectText {
  std::string text;
  std::string fontFamily;
  int pixelSize = 16;
  bool wrap = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  bool kerning = true;
  std::string color;  // "#aarrggbb" or "#rrggbb" as written; empty for black
  std::string horizontalAlign = "left";
  std::string verticalAlign = "top";
};

// One object of an object layer, with editor coordinates: (x, y) is the top-
// left corner, except for tile objects, which the editor anchors at their
// bottom-left corner.
struct MapObject {
  int id = 0;
  std::string name;
  std::string className;  // "type" before editor version 1.9, "class" after
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double rotation = 0;  // degrees, clockwise
  bool visible = true;
  MapObjectShape shape = MapObjectShape::Rectangle;
  std::uint32_t gid = 0;  // tile objects: global id without the flip bits
  std::uint8_t flips = 0;
  std::vector<Vec2> points;  // polygon and polyline, relative to (x, y)
  MapObjectText text;
  std::string templateSource;  // the TX reference as written, if any
  PropertyList properties;
};

enum class LayerKind { Tiles, Objects, Image, Group };

struct MapLayer {
  LayerKind kind = LayerKind::Tiles;
  int id = 0;
  std::string name;
  std::string className;
  bool visible = true;
  float opacity = 1;
  Vec2 offset;  // editor pixels, y downwards
  Vec2 parallax{1, 1};
  std::string tintColor;
  PropertyList properties;

  TileGrid tiles;                  // tile layers
  std::vector<MapObject> objects;  // object layers
  std::string drawOrder = "topdown";
  std::string color;               // object layers: the editor's colour
  std::optional<TileMapImage> image;  // image layers
  bool repeatX = false;
  bool repeatY = false;
  std::vector<MapLayer> layers;       // group layers
};

struct TileFrame {
  int tileId = 0;  // local id
  int duration = 0;  // milliseconds
};

struct TilesetTile {
  int id = 0;  // local id within the tileset
  std::string className;
  double probability = 1;  // for the editor's random fill
  PropertyList properties;
  std::optional<TileMapImage> image;  // image-collection tilesets
  std::vector<TileFrame> animation;
  std::optional<MapLayer> collision;  // the tile's own object layer
};

// The editor's terrain brushes; kept so that tools can write them back.
struct WangColor {
  std::string name;
  std::string color;
  int tile = -1;
  double probability = 1;
  PropertyList properties;
};

struct WangTile {
  int tileId = 0;
  std::vector<int> wangId;  // eight colour indexes, clockwise from the top
};

struct WangSet {
  std::string name;
  std::string type;  // "corner", "edge" or "mixed"
  int tile = -1;
  PropertyList properties;
  std::vector<WangColor> colors;
  std::vector<WangTile> tiles;
};

// The property maps of a tileset's tiles, by local id (sorted), for the
// tiles that have properties.
using TilePropertyMaps = std::vector<std::pair<int, PropertyMap>>;
TilePropertyMaps makeTilePropertyMaps(const std::vector<TilesetTile>& tiles);

struct Tileset {
  std::uint32_t firstGid = 1;
  std::string source;  // the TSX reference as written; empty when embedded
  std::string name;
  std::string className;
  int tileWidth = 0;
  int tileHeight = 0;
  int spacing = 0;
  int margin = 0;
  int tileCount = 0;
  int columns = 0;
  Vec2 tileOffset;
  std::optional<TileMapImage> image;
  PropertyList properties;
  std::vector<TilesetTile> tiles;  // only the tiles the document describes
  std::vector<WangSet> wangSets;
  // Made by the reader from `tiles` and shared by every map read with this
  // tileset (never changed once made); indexTileProperties makes them anew.
  std::shared_ptr<const TilePropertyMaps> tilePropertyMaps;

  const TilesetTile* tile(int localId) const;
  // One past the largest global id this tileset covers.
  std::uint32_t endGid() const;
};

struct TileMap {
  std::string version;
  std::string tiledVersion;
  std::string className;
  std::string orientation = "orthogonal";
  std::string renderOrder = "right-down";
  int width = 0;   // W, in tiles
  int height = 0;  // H, in tiles
  int tileWidth = 0;
  int tileHeight = 0;
  int hexSideLength = 0;
  std::string staggerAxis;
  std::string staggerIndex;
  bool infinite = false;
  std::string backgroundColor;
  int nextLayerId = 0;
  int nextObjectId = 0;
  int compressionLevel = -1;
  PropertyList properties;
  std::vector<Tileset> tilesets;  // by increasing first gid
  std::vector<MapLayer> layers;      // in drawing order, groups nested

  // --- the game's view ---------------------------------------------------

  // The first layer of that kind and name, searching inside groups too.
  MapLayer* findLayer(std::string_view name, LayerKind kind);
  const MapLayer* findLayer(std::string_view name, LayerKind kind) const;

  Size tileSize() const { return {float(tileWidth), float(tileHeight)}; }
  Size sizeInPoints() const { return {float(width) * tileWidth, float(height) * tileHeight}; }
  // Bottom-left corner of tile (x, y), row y counted from the top:
  // (x × tw, (H − 1 − y) × th).
  Vec2 tilePosition(int x, int y) const {
    return {float(x) * float(tileWidth), float(height - 1 - y) * float(tileHeight)};
  }

  const Tileset* tilesetOf(std::uint32_t gid) const;
  // The property map of the tile with this global id (flip bits ignored);
  // null when the id is 0 or the tile has no properties.
  const PropertyMap* tileProperties(std::uint32_t gid) const;

  // An object's bottom-left corner in map coordinates, in whole points.
  struct Corner {
    double x = 0;
    double y = 0;
  };
  Corner objectCorner(const MapLayer& layer, const MapObject& object) const;

  // An object's properties with "x" and "y" of its corner (objectCorner),
  // "width", "height", "name", and its own custom properties. Code that
  // reads many objects should use the object's members instead: each map
  // is a copy.
  PropertyMap objectProperties(const MapLayer& layer, const MapObject& object) const;
  std::vector<PropertyMap> objectProperties(const MapLayer& layer) const;

  // Builds the lookup behind tileProperties from the tilesets' tiles; anyone
  // who edits the tilesets after loading must call it.
  void indexTileProperties();
  // The same, with the maps the reader made for each tileset.
  void indexTilePropertiesAsRead();

 private:
  struct IndexedTileset {
    std::uint32_t firstGid = 0;
    std::shared_ptr<const TilePropertyMaps> maps;
  };
  std::vector<IndexedTileset> tilePropertyIndex_;  // by increasing first gid
};

}  // namespace engine
