#pragma once
// State shared by the parts of one map load: where references resolve, how
// files are read, the templates and tilesets read so far, and the first
// error. Private to the reader.

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tilemap/LayerDataDecoder.h"
#include "engine/tilemap/TileMapLoader.h"

namespace engine::tilemap_detail {

// A parsed TX file: its object, and the tileset its gid refers to.
struct ObjectTemplate {
  MapObject object;
  bool hasGid = false;
  std::filesystem::path tilesetPath;  // resolved; empty when the template has no tileset
  std::uint32_t tilesetFirstGid = 0;
  std::string tilesetSource;          // as written in the TX file
};

class LoadContext {
 public:
  LoadContext(TileMapLoadOptions options, std::filesystem::path mapFolder);

  const TileMapLoadOptions& options() const { return options_; }
  const std::filesystem::path& mapFolder() const { return mapFolder_; }

  // Takes `count` tiles of a layer's data from the map's budget; false (and
  // the failure recorded) when they don't fit.
  bool spendTiles(std::size_t count, const std::string& where);

  // Records the first failure; always returns false, for `return fail(...)`.
  bool fail(TileMapErrorCode code, std::string message);
  bool failed() const { return error_.code != TileMapErrorCode::None; }
  const TileMapError& error() const { return error_; }

  // `reference` as written in a document that lives in `folder`; checks the
  // confinement and reads the file.
  std::optional<std::string> readReferenced(const std::string& reference,
                                            const std::filesystem::path& folder,
                                            std::filesystem::path& resolved);
  std::filesystem::path resolve(const std::string& reference, const std::filesystem::path& folder) const;

  // Templates by resolved path, read once per load.
  std::map<std::filesystem::path, std::unique_ptr<ObjectTemplate>> templates;
  // First gids of the map's external tilesets, by resolved path.
  std::map<std::filesystem::path, std::uint32_t> tilesetFirstGids;
  // Buffers for the layers' ids, reused from layer to layer.
  LayerDataDecoder layerDecoder;
  std::vector<std::uint32_t> tileElementIds;
  // The ids that the map's own tilesets cover, as [first, end) ranges, set
  // before the layers are read; tilesets that templates add later come
  // after them and only add ids.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> listedGids;
  // The cells of the layers whose ids were all seen in listedGids while
  // decoding: the check at the end passes them by.
  std::vector<const TileCell*> cellsWithKnownGids;

 private:
  TileMapLoadOptions options_;
  std::filesystem::path mapFolder_;
  TileMapError error_;
  std::size_t tilesSpent_ = 0;
};

// XML attribute helpers that tell a missing value from a bad one.
std::optional<long long> integerAttribute(const pugi::xml_node& node, const char* name);
std::optional<double> numberAttribute(const pugi::xml_node& node, const char* name);
int intOr(const pugi::xml_node& node, const char* name, int fallback);
double numberOr(const pugi::xml_node& node, const char* name, double fallback);
bool flagOr(const pugi::xml_node& node, const char* name, bool fallback);

// Elements nested deeper than this make a document unreadable: the readers
// of properties, the checks and the dumps walk them by recursion, and a map
// of class properties 40,000 deep would overflow the stack. The editor's
// own documents nest about a dozen levels, layer groups at most 64.
inline constexpr int kMaxElementDepth = 128;
// Whether `document` nests within kMaxElementDepth; walks it without
// recursion. Otherwise records the failure (naming `what`).
bool nestsWithinLimit(const pugi::xml_document& document, const std::string& what, LoadContext& context);

// Children are walked by their links, which costs far less than pugixml's
// iterator ranges on the many small elements of a map.
inline bool isNamed(const pugi::xml_node& node, std::string_view name) { return node.name() == name; }
inline std::size_t countChildrenNamed(const pugi::xml_node& parent, std::string_view name) {
  std::size_t count = 0;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) count += isNamed(child, name);
  return count;
}

// Shared readers of the document's parts.
PropertyList readProperties(const pugi::xml_node& owner);
std::optional<TileMapImage> readImage(const pugi::xml_node& owner);
bool readTileset(const pugi::xml_node& element, LoadContext& context, Tileset& tileset);
// A TSX file named in a document of `folder`; `tileset.firstGid` is kept.
bool readExternalTileset(const std::string& source, const std::filesystem::path& folder,
                         LoadContext& context, Tileset& tileset);
bool readObject(const pugi::xml_node& element, LoadContext& context, TileMap& map, MapObject& object);
// The attributes every kind of layer has.
void readLayerAttributes(const pugi::xml_node& element, MapLayer& layer);
// An <objectgroup>, of the map or of a tileset's tile.
bool readObjectLayer(const pugi::xml_node& element, LoadContext& context, TileMap& map, MapLayer& layer);

}  // namespace engine::tilemap_detail
