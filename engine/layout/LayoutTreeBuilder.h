#pragma once
// Internal to the layout loader: builds a node tree from a verified file.

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/layout/LayoutFile.h"

namespace engine::layout_detail {

// `nesting` lists the files being built around this one (outermost first),
// so that a file that nests itself is refused instead of recursing.
Ref<Node> buildTree(const LayoutFile& file, std::vector<std::string>& nesting);

}  // namespace engine::layout_detail
