#pragma once
// The host's way straight into a stage (--stage, --stage-file): once the
// game has its data (the title is up, on a first start too), the stage
// opens at once, and the script counts its frames from there. With --watch
// a designer's map reopens whenever its file changes on disk.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "HostOptions.h"
#include "game/DirectStageStart.h"

namespace host {

class StageLauncher {
 public:
  explicit StageLauncher(const HostOptions& options) : options_(options) {}

  // Before each frame: true when a stage has just opened (the script starts
  // on this frame). A stage that can't be opened ends the run with status 1.
  bool beforeFrame(std::int64_t frame);

 private:
  bool open();
  std::optional<DirectStage> describeStage(std::string* error) const;
  std::filesystem::file_time_type mapFileTime() const;

  const HostOptions& options_;
  bool opened_ = false;
  std::filesystem::file_time_type openedFileTime_{};
};

}  // namespace host
