#pragma once
// Tilesets read from TSX files, kept across map loads: every stage of the
// game names the same few tilesets, and parsing one costs more than the
// rest of a small map. An entry serves a later load only when the file
// under the same path still holds the same text, so an edited or replaced
// file is parsed again. Private to the reader; safe from several threads.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tilemap/TileMap.h"

namespace engine::tilemap_detail {

class TilesetCache {
 public:
  static TilesetCache& shared();

  // The tileset parsed earlier from `text` at `path` (its first gid and
  // source as stored; the caller sets them).
  std::optional<Tileset> find(const std::filesystem::path& path, std::string_view text);
  void store(const std::filesystem::path& path, std::string text, const Tileset& tileset);
  void clear();
  // Loads served from the cache so far.
  std::uint64_t hits() const { return hits_; }

  static constexpr std::size_t kCapacity = 32;

 private:
  struct Entry {
    std::filesystem::path path;
    std::string text;
    Tileset tileset;
  };
  std::mutex mutex_;
  std::atomic<std::uint64_t> hits_{0};
  std::list<Entry> entries_;  // the most recently used first
};

}  // namespace engine::tilemap_detail
