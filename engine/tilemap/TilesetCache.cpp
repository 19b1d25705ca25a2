/*
 * Keeps up to kCapacity parsed tilesets in a list ordered by last use, with the mutex held
 * throughout each lookup, store or clear.
 */
#include "engine/tilemap/TilesetCache.h"

namespace engine::tilemap_detail {

TilesetCache& TilesetCache::shared() {
  static TilesetCache cache;
  return cache;
}

std::optional<Tileset> TilesetCache::find(const std::filesystem::path& path, std::string_view text) {
  std::lock_guard lock(mutex_);
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->path != path) continue;
    // store() leaves one entry per path, so no later entry could match.
    if (entry->text != text) return std::nullopt;
    // Relinks the node without copying the tileset; the caller gets a copy.
    entries_.splice(entries_.begin(), entries_, entry);
    ++hits_;
    return entries_.front().tileset;
  }
  return std::nullopt;
}

void TilesetCache::store(const std::filesystem::path& path, std::string text, const Tileset& tileset) {
  std::lock_guard lock(mutex_);
  entries_.remove_if([&](const Entry& entry) { return entry.path == path; });
  entries_.push_front({path, std::move(text), tileset});
  if (entries_.size() > kCapacity) entries_.pop_back();
}

void TilesetCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine::tilemap_detail
