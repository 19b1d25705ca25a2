#pragma once
// The data of layout files, verified once and cached by full path. A file
// that is missing, truncated or damaged (anything the FlatBuffers verifier
// or the checks after it refuse) gives null, with one log line that says
// why; it is not cached, so a repaired file loads on the next try.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/layout/TimelineData.h"

namespace engine {

class LayoutFile {
 public:
  // Null (and the reason in *error) when the bytes are not a layout file.
  static std::shared_ptr<const LayoutFile> fromBytes(std::string path, std::string_view bytes, std::string* error);

  const std::string& path() const { return path_; }
  std::span<const std::uint8_t> bytes() const;
  // Null when the file has no timeline.
  const std::shared_ptr<const TimelineData>& timeline() const { return timeline_; }

 private:
  LayoutFile() = default;
  std::string path_;
  // Words, so that the buffer is aligned as FlatBuffers expects.
  std::vector<std::uint64_t> storage_;
  std::size_t size_ = 0;
  std::shared_ptr<const TimelineData> timeline_;
};

class LayoutFileCache {
 public:
  static LayoutFileCache& shared();

  // The file through the file locator's search.
  std::shared_ptr<const LayoutFile> get(std::string_view name);
  void purge() { files_.clear(); }
  std::size_t size() const { return files_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<const LayoutFile>> files_;
};

}  // namespace engine
