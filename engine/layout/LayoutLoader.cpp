/*
 * Fetches a file's data from the shared cache and hands it to the tree builder or a new timeline
 * player.
 */
#include "engine/layout/LayoutLoader.h"

#include <vector>

#include "engine/layout/LayoutFile.h"
#include "engine/layout/LayoutTreeBuilder.h"

namespace engine {

Ref<Node> LayoutLoader::createNode(std::string_view file) {
  const auto data = LayoutFileCache::shared().get(file);
  if (!data) return nullptr;
  // Starts empty, as buildTree adds the outermost file itself.
  std::vector<std::string> nesting;
  return layout_detail::buildTree(*data, nesting);
}

Ref<TimelinePlayer> LayoutLoader::createTimeline(std::string_view file) {
  const auto data = LayoutFileCache::shared().get(file);
  if (!data || !data->timeline()) return nullptr;
  return TimelinePlayer::create(data->timeline());
}

}  // namespace engine
