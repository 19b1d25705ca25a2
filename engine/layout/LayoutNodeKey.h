#pragma once
// Marks a node built from a layout file with the key that the file's
// timeline uses for it. A timeline run on a node animates the nodes below
// it (and the node itself) that carry keys of the timeline's own file, so
// a layout nested in another keeps its animations apart.

#include <string>

#include "engine/core/NodeComponent.h"

namespace engine {

class LayoutNodeKey : public NodeComponent {
 public:
  LayoutNodeKey(std::string file, int key) : file_(std::move(file)), key_(key) {}
  const std::string& file() const { return file_; }
  int key() const { return key_; }

 private:
  std::string file_;
  int key_;
};

}  // namespace engine
