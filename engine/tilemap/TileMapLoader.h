#pragma once
// Reads TMX maps with their external tilesets (TSX) and object templates
// (TX). Maps are outside input: every failure is a result, never a crash,
// and compressed layer data is inflated only up to the size the layer's
// dimensions call for.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tilemap/TileMap.h"

namespace engine {

enum class TileMapErrorCode {
  None,
  NotXml,             // the text is not well-formed XML
  NotAMap,            // no <map> root, or a required attribute is missing or wrong
  UnknownEncoding,    // layer data encoding other than csv or base64
  UnknownCompression, // other than zlib, gzip or zstd
  BadData,            // undecodable data, or a tile count that doesn't match the layer
  TooLarge,           // data or dimensions beyond the reader's limits
  GidOutOfRange,      // a tile id beyond every tileset
  MissingFile,        // a TSX, TX or map file that can't be read
  PathOutsideFolder,  // a reference that leaves the resource folder
  BadTileset,         // a tileset without the attributes it needs
  BadTemplate,        // a TX file without an object
};

struct TileMapError {
  TileMapErrorCode code = TileMapErrorCode::None;
  std::string message;  // for people: what and where
};

struct TileMapLoadResult {
  std::optional<TileMap> map;
  TileMapError error;

  explicit operator bool() const { return map.has_value(); }
};

struct TileMapLoadOptions {
  // Reads an external file; the default reads the local file system.
  std::function<std::optional<std::string>(const std::filesystem::path&)> readFile;
  // When set, external references must stay inside this folder: maps that
  // arrive as data must not name arbitrary files.
  std::optional<std::filesystem::path> confineTo;
  // Upper bound of W × H for one layer or the map, against absurd sizes.
  std::size_t maxTilesPerLayer = std::size_t{1} << 24;
  // Upper bound of the tiles that all the layers with data hold together:
  // one budget for the whole map, so that many layers can't add up to
  // what none of them may hold alone.
  std::size_t maxTilesInMap = std::size_t{1} << 24;
};

// A map file; relative references resolve against its folder.
TileMapLoadResult loadTileMapFile(const std::filesystem::path& path,
                                  TileMapLoadOptions options = {});

// A map held as text (a stage's map data); relative references resolve
// against `resourceFolder` and may not leave it.
TileMapLoadResult loadTileMapText(std::string_view text,
                                  const std::filesystem::path& resourceFolder,
                                  TileMapLoadOptions options = {});

std::string_view tileMapErrorName(TileMapErrorCode code);

}  // namespace engine
