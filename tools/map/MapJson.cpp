/*
 * Builds the JSON text of a map in one pass, from the map down through its layers and tilesets to
 * objects, images and properties. The write functions share one JsonWriter, which appends to a
 * single string and places commas and brackets. Nothing sorts the keys afterwards, so the order of
 * the calls is the order in the output. Each function must close what it opens, since the writer
 * doesn't check nesting.
 */
#include "MapJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/Trace.h"

namespace {

// A small writer of JSON objects; keys come out in the order written.
class JsonWriter {
 public:
  // Moves the text out, so this is the last call on a writer.
  std::string take() { return std::move(out_); }

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // Must be followed by exactly one value, object or array: afterKey_ tells the next separate()
  // that the comma question is settled.
  void key(std::string_view name) {
    separate();
    out_ += engine::jsonQuoted(name);
    out_ += ':';
    afterKey_ = true;
  }
  void value(std::string_view text) { separate(), out_ += engine::jsonQuoted(text); }
  // Without this overload a string literal would pick value(bool), because a pointer converts to
  // bool before it converts to a string_view, and "map" would come out as true.
  void value(const char* text) { value(std::string_view(text)); }
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(bool flag) { separate(), out_ += flag ? "true" : "false"; }
  void value(int number) { separate(), out_ += std::to_string(number); }
  void value(std::uint32_t number) { separate(), out_ += std::to_string(number); }
  void value(double number) {
    separate();
    char buffer[40];
    // JSON has no infinity or NaN, so they become 0.
    if (!std::isfinite(number)) number = 0;
    // Whole numbers lose their decimal point and exponent: 64.0 gives 64, while 12.5 takes the
    // other branch and stays 12.5. The limit of 1e15 keeps the cast well inside a long long.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(number));
    else
      std::snprintf(buffer, sizeof buffer, "%.10g", number);
    out_ += buffer;
  }
  // Raw JSON text that is already valid.
  void literal(std::string_view text) { separate(), out_ += text; }

  // "name": [ one object per item, written by `write` ].
  template <class Items, class Write>
  void objects(std::string_view name, const Items& items, const Write& write) {
    // An empty list still writes its key with []. The callback runs between the braces and writes
    // only members, and it may call objects() again for a nested list.
    key(name);
    beginArray();
    for (const auto& item : items) {
      beginObject();
      write(item);
      endObject();
    }
    endArray();
  }

  template <class T>
  void field(std::string_view name, const T& v) {
    key(name);
    // The overload of value() is picked by T, so the type of the field passed in decides whether
    // the output is a number, a flag or a quoted string.
    value(v);
  }

 private:
  void open(char bracket) {
    // The bracket is itself an element of the enclosing container, so it may need a comma before
    // it; after that the new container starts empty.
    separate();
    out_ += bracket;
    first_ = true;
  }
  void close(char bracket) {
    out_ += bracket;
    // One flag is enough for any depth: the container just closed was an element of its parent, so
    // the parent can't be empty any more.
    first_ = false;
  }
  // Runs before each element. For {"a":1,"b":2}: key a finds first_ set and writes no comma, the
  // value 1 only clears afterKey_, and key b finds both flags clear and writes the comma.
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_ && !out_.empty()) out_ += ',';
    first_ = false;
  }
  std::string out_;
  bool first_ = true;
  bool afterKey_ = false;
};

// Declared ahead because writeValue and writeMembers call each other for class values nested in
// class values.
void writeValue(JsonWriter& json, const engine::PropertyValue& value);

// Members keep the order of the list, unlike the properties in writeProperties, which are sorted.
void writeMembers(JsonWriter& json, const engine::PropertyList& members) {
  json.beginObject();
  for (const engine::Property& member : members) {
    json.key(member.name);
    writeValue(json, member.value);
  }
  json.endObject();
}

void writeValue(JsonWriter& json, const engine::PropertyValue& value) {
  switch (value.type()) {
    case engine::PropertyType::Int:
    // Goes through literal() because value(int) could cut a 64-bit number and value(double) could
    // round it.
    case engine::PropertyType::Object: json.literal(std::to_string(value.asInt64())); break;
    case engine::PropertyType::Float: json.value(value.asDouble()); break;
    case engine::PropertyType::Bool: json.value(value.asBool()); break;
    case engine::PropertyType::Class: writeMembers(json, value.members()); break;
    // The remaining types are written as quoted text; their real type is named in the "type" field
    // of writeProperties.
    default: json.value(value.asString()); break;
  }
}

// The editor keeps properties sorted by name.
void writeProperties(JsonWriter& json, const engine::PropertyList& properties) {
  // Without properties the key is left out altogether, not written as an empty array.
  if (properties.empty()) return;
  std::vector<const engine::Property*> sorted;
  for (const engine::Property& property : properties) sorted.push_back(&property);
  // Sorts pointers, so the map's own list stays as it is and no value is copied. Names compare
  // byte by byte, which puts capitals before small letters, and equal names keep their order.
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
  json.key("properties");
  json.beginArray();
  for (const engine::Property* property : sorted) {
    json.beginObject();
    json.field("name", property->name);
    if (!property->propertyType.empty()) json.field("propertytype", property->propertyType);
    json.field("type", engine::propertyTypeName(property->value.type()));
    json.key("value");
    writeValue(json, property->value);
    json.endObject();
  }
  json.endArray();
}

// Writes members into the object that the caller has open, without braces of its own. Pass
// withSize as false where the format has no size fields.
void writeImage(JsonWriter& json, const engine::TileMapImage& image, bool withSize = true) {
  json.field("image", image.source);
  if (withSize) {
    json.field("imageheight", image.height);
    json.field("imagewidth", image.width);
  }
  if (image.transparentColor) {
    // Holds exactly a #, six hex digits and the terminator, for channels of 0 to 255.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", image.transparentColor->r, image.transparentColor->g,
                  image.transparentColor->b);
    json.field("transparentcolor", buffer);
  }
}

// Writes the cells row by row, with x0 and y0 in the grid's own coordinates. A 2 by 2 block at
// (16, 0) gives the cells (16, 0), (17, 0), (16, 1), (17, 1).
void writeIds(JsonWriter& json, const engine::TileGrid& grid, int x0, int y0, int width, int height) {
  json.key("data");
  json.beginArray();
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) json.value(grid.at(x, y).raw());
  json.endArray();
}

void writeObject(JsonWriter& json, const engine::MapObject& object) {
  using engine::MapObjectShape;
  json.beginObject();
  // The keys follow in alphabetical order, so a new field belongs at its place in the alphabet.
  // Ellipse and point are marked by a flag, while a plain rectangle has no mark.
  if (object.shape == MapObjectShape::Ellipse) json.field("ellipse", true);
  // The flip bits are packed back into the id, as in the layer data of writeIds.
  if (object.shape == MapObjectShape::Tile) json.field("gid", engine::TileCell{object.gid, object.flips}.raw());
  json.field("height", object.height);
  json.field("id", object.id);
  json.field("name", object.name);
  if (object.shape == MapObjectShape::Point) json.field("point", true);
  if (object.shape == MapObjectShape::Polygon || object.shape == MapObjectShape::Polyline) {
    // Both shapes write the same list of points; only the key tells a reader whether the line is
    // closed.
    json.objects(object.shape == MapObjectShape::Polygon ? "polygon" : "polyline", object.points,
                 [&](const engine::Vec2& point) {
                   json.field("x", double(point.x));
                   json.field("y", double(point.y));
                 });
  }
  writeProperties(json, object.properties);
  json.field("rotation", object.rotation);
  if (object.shape == MapObjectShape::Text) {
    const engine::MapObjectText& text = object.text;
    json.key("text");
    json.beginObject();
    // Text fields are written only where they differ from the default, such as kerning on, size
    // 16, left and top, so a reader has to assume the same defaults. For the colour, "#ff102030"
    // has nine characters and ff after the #, so it becomes "#102030", while "#80102030" keeps its
    // alpha.
    if (text.bold) json.field("bold", true);
    // The editor leaves out an opaque colour's alpha.
    if (!text.color.empty())
      json.field("color", text.color.size() == 9 && text.color.compare(1, 2, "ff") == 0 ? "#" + text.color.substr(3)
                                                                                      : text.color);
    if (!text.fontFamily.empty()) json.field("fontfamily", text.fontFamily);
    if (text.horizontalAlign != "left") json.field("halign", text.horizontalAlign);
    if (text.italic) json.field("italic", true);
    if (!text.kerning) json.field("kerning", false);
    if (text.pixelSize != 16) json.field("pixelsize", text.pixelSize);
    if (text.strikeout) json.field("strikeout", true);
    json.field("text", text.text);
    if (text.underline) json.field("underline", true);
    if (text.verticalAlign != "top") json.field("valign", text.verticalAlign);
    if (text.wrap) json.field("wrap", true);
    json.endObject();
  }
  json.field("type", object.className);
  json.field("visible", object.visible);
  json.field("width", object.width);
  json.field("x", object.x);
  json.field("y", object.y);
  json.endObject();
}

void writeLayer(JsonWriter& json, const engine::MapLayer& layer, const engine::TileMap& map) {
  using engine::LayerKind;
  json.beginObject();
  const engine::TileGrid& grid = layer.tiles;
  // Infinite maps store a tile layer as separate chunks, finite ones as one data array from (0,
  // 0). A layer gets one or the other, never both.
  const bool chunked = layer.kind == LayerKind::Tiles && map.infinite;
  if (chunked) {
    json.objects("chunks", grid.chunks, [&](const engine::TileChunk& chunk) {
      // Chunk positions are grid coordinates, so the same grid serves both the lookup and the x
      // and y written below.
      writeIds(json, grid, chunk.x, chunk.y, chunk.width, chunk.height);
      json.field("height", chunk.height);
      json.field("width", chunk.width);
      json.field("x", chunk.x);
      json.field("y", chunk.y);
    });
  }
  if (!layer.className.empty()) json.field("class", layer.className);
  if (layer.kind == LayerKind::Objects) {
    if (!layer.color.empty()) json.field("color", layer.color);
    json.field("draworder", layer.drawOrder);
  }
  if (layer.kind == LayerKind::Tiles && !chunked) writeIds(json, grid, 0, 0, grid.width(), grid.height());
  if (layer.kind == LayerKind::Tiles) json.field("height", grid.height());
  json.field("id", layer.id);
  // The image key is present in either case, as an empty string when the layer has no image.
  if (layer.kind == LayerKind::Image) {
    // Image layers carry no size in the editor's format.
    if (layer.image) writeImage(json, *layer.image, false);
    else json.field("image", "");
  }
  if (layer.kind == LayerKind::Group) {
    json.key("layers");
    json.beginArray();
    // Groups nest to any depth through this recursion. The map is passed along because the inner
    // tile layers also need its infinite flag.
    for (const engine::MapLayer& inner : layer.layers) writeLayer(json, inner, map);
    json.endArray();
  }
  json.field("name", layer.name);
  if (layer.kind == LayerKind::Objects) {
    json.key("objects");
    json.beginArray();
    for (const engine::MapObject& object : layer.objects) writeObject(json, object);
    json.endArray();
  }
  // The two offsets go together: if one differs from 0, both are written. The parallax factors
  // below are left out one by one when they are 1.
  if (layer.offset.x != 0 || layer.offset.y != 0) {
    json.field("offsetx", double(layer.offset.x));
    json.field("offsety", double(layer.offset.y));
  }
  json.field("opacity", double(layer.opacity));
  if (layer.parallax.x != 1) json.field("parallaxx", double(layer.parallax.x));
  if (layer.parallax.y != 1) json.field("parallaxy", double(layer.parallax.y));
  writeProperties(json, layer.properties);
  if (layer.kind == LayerKind::Image) {
    if (layer.repeatX) json.field("repeatx", true);
    if (layer.repeatY) json.field("repeaty", true);
  }
  if (chunked) {
    json.field("startx", grid.originX());
    json.field("starty", grid.originY());
  }
  if (!layer.tintColor.empty()) json.field("tintcolor", layer.tintColor);
  // Indexed by the number of the layer's kind, so the names must stay in the order of LayerKind,
  // and a new kind needs its name here or the lookup runs past the end.
  static constexpr std::string_view kTypes[] = {"tilelayer", "objectgroup", "imagelayer", "group"};
  json.field("type", kTypes[static_cast<int>(layer.kind)]);
  json.field("visible", layer.visible);
  if (layer.kind == LayerKind::Tiles) json.field("width", grid.width());
  // The layer's position is fixed at 0 here; a shift is carried by offsetx and offsety.
  json.field("x", 0);
  json.field("y", 0);
  json.endObject();
}

// Three levels of nested lists: sets, then the colours and tiles of a set, with the ids of a tile
// as a plain array of numbers. The caller skips the call when there are no sets.
void writeWangSets(JsonWriter& json, const std::vector<engine::WangSet>& sets) {
  json.objects("wangsets", sets, [&](const engine::WangSet& set) {
    json.objects("colors", set.colors, [&](const engine::WangColor& color) {
      json.field("color", color.color);
      json.field("name", color.name);
      json.field("probability", color.probability);
      writeProperties(json, color.properties);
      json.field("tile", color.tile);
    });
    json.field("name", set.name);
    writeProperties(json, set.properties);
    json.field("tile", set.tile);
    json.field("type", set.type);
    json.objects("wangtiles", set.tiles, [&](const engine::WangTile& tile) {
      json.field("tileid", tile.tileId);
      json.key("wangid");
      json.beginArray();
      for (int id : tile.wangId) json.value(id);
      json.endArray();
    });
  });
}

void writeTileset(JsonWriter& json, const engine::Tileset& tileset, const engine::TileMap& map) {
  json.beginObject();
  // An external tileset is a reference only: its first id and its path. This branch closes the
  // object itself and returns, so that none of the embedded data below is written.
  if (!tileset.source.empty()) {
    json.field("firstgid", tileset.firstGid);
    json.field("source", tileset.source);
    json.endObject();
    return;
  }
  if (!tileset.className.empty()) json.field("class", tileset.className);
  json.field("columns", tileset.columns);
  json.field("firstgid", tileset.firstGid);
  // Present when the tileset cuts its tiles from one image; a tile with a picture of its own
  // writes it in the tile list below.
  if (tileset.image) writeImage(json, *tileset.image);
  json.field("margin", tileset.margin);
  json.field("name", tileset.name);
  writeProperties(json, tileset.properties);
  json.field("spacing", tileset.spacing);
  json.field("tilecount", tileset.tileCount);
  json.field("tileheight", tileset.tileHeight);
  if (tileset.tileOffset.x != 0 || tileset.tileOffset.y != 0) {
    json.key("tileoffset");
    json.beginObject();
    json.field("x", double(tileset.tileOffset.x));
    json.field("y", double(tileset.tileOffset.y));
    json.endObject();
  }
  if (!tileset.tiles.empty()) {
    json.key("tiles");
    json.beginArray();
    // Lists just the tiles that the tileset holds an entry for, which may be fewer than tilecount;
    // a reader finds them by id, not by position.
    for (const engine::TilesetTile& tile : tileset.tiles) {
      json.beginObject();
      if (!tile.animation.empty())
        json.objects("animation", tile.animation, [&](const engine::TileFrame& frame) {
          json.field("duration", frame.duration);
          json.field("tileid", frame.tileId);
        });
      json.field("id", tile.id);
      if (tile.image) writeImage(json, *tile.image);
      if (tile.collision) {
        json.key("objectgroup");
        // The collision shapes are held as a layer, so writeLayer gives them the same form as an
        // object layer of the map.
        writeLayer(json, *tile.collision, map);
      }
      if (tile.probability != 1) json.field("probability", tile.probability);
      writeProperties(json, tile.properties);
      if (!tile.className.empty()) json.field("type", tile.className);
      json.endObject();
    }
    json.endArray();
  }
  json.field("tilewidth", tileset.tileWidth);
  if (!tileset.wangSets.empty()) writeWangSets(json, tileset.wangSets);
  json.endObject();
}

}  // namespace

// Fields that are empty or zero by default, such as the stagger settings and hexsidelength, are
// left out. Layers and tilesets keep the map's order, while the keys run alphabetically.
std::string tileMapToJson(const engine::TileMap& map) {
  JsonWriter json;
  json.beginObject();
  if (!map.backgroundColor.empty()) json.field("backgroundcolor", map.backgroundColor);
  if (!map.className.empty()) json.field("class", map.className);
  json.field("compressionlevel", map.compressionLevel);
  json.field("height", map.height);
  if (map.hexSideLength) json.field("hexsidelength", map.hexSideLength);
  json.field("infinite", map.infinite);
  json.key("layers");
  json.beginArray();
  for (const engine::MapLayer& layer : map.layers) writeLayer(json, layer, map);
  json.endArray();
  json.field("nextlayerid", map.nextLayerId);
  json.field("nextobjectid", map.nextObjectId);
  json.field("orientation", map.orientation);
  writeProperties(json, map.properties);
  json.field("renderorder", map.renderOrder);
  if (!map.staggerAxis.empty()) json.field("staggeraxis", map.staggerAxis);
  if (!map.staggerIndex.empty()) json.field("staggerindex", map.staggerIndex);
  json.field("tiledversion", map.tiledVersion);
  json.field("tileheight", map.tileHeight);
  json.key("tilesets");
  json.beginArray();
  for (const engine::Tileset& tileset : map.tilesets) writeTileset(json, tileset, map);
  json.endArray();
  json.field("tilewidth", map.tileWidth);
  json.field("type", "map");
  json.field("version", map.version);
  json.field("width", map.width);
  json.endObject();
  std::string text = json.take();
  // Ends the file with a line break; the writer itself adds no white space.
  text += '\n';
  return text;
}
