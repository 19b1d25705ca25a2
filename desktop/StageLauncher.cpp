/*
 * Opens the stage named by the options once the title scene is settled, then polls the map file if
 * watching is on. Before each frame, beforeFrame either does nothing or calls open, which builds a
 * description from the options and passes it on to be started. A failure on the first opening asks
 * the frame loop to exit, while a later one is only printed.
 */
#include "StageLauncher.h"

#include <cstdio>

#include "StageSheetRow.h"
#include "engine/core/SceneStack.h"
#include "engine/host/FrameLoop.h"

namespace host {
namespace {

// The title is the first scene that has the data and the player's progress.
bool gameHasItsData() {
  const engine::Scene* running = engine::SceneStack::shared().runningScene();
  // A pending scene change counts as not ready, so the stage is not opened in the middle of a
  // switch.
  return running && running->getTraceName() == "TitleScene" && !engine::SceneStack::shared().hasPendingChanges();
}

// How often the watched file is looked at.
constexpr std::int64_t kWatchInterval = 30;

}  // namespace

std::optional<DirectStage> StageLauncher::describeStage(std::string* error) const {
  DirectStage stage;
  stage.stage = options_.stage.value_or(0);
  stage.bonus = options_.bonus;
  // Without a map file or sheet the stage number alone describes the stage, and its row stays
  // unset.
  if (options_.stageFile.empty() && options_.stageSheet.empty()) return stage;
  StageRowValues values;
  values.level = options_.level;
  values.cutLimit = options_.cutLimit;
  values.crushRate2 = options_.crushRate2;
  values.crushRate1 = options_.crushRate1;
  StageRowResult row = options_.stageSheet.empty()
                           ? stageRowFromValues(stage.stage, values, options_.stageFile)
                           : stageRowFromSheet(options_.stageSheet, std::nullopt, options_.stageFile);
  if (!row.row) {
    *error = row.error;
    return std::nullopt;
  }
  stage.row = std::move(row.row);
  stage.mapFolder = row.mapFolder;
  return stage;
}

std::filesystem::file_time_type StageLauncher::mapFileTime() const {
  // An unreadable file yields the smallest file time instead of throwing, so a file that vanishes
  // and comes back counts as changed.
  std::error_code ignored;
  return std::filesystem::last_write_time(options_.stageFile, ignored);
}

bool StageLauncher::open() {
  std::string error;
  std::optional<DirectStage> stage = describeStage(&error);
  // Both kinds of failure end up as an empty stage with the reason in error, so one branch below
  // reports them.
  if (stage && !openStageDirectly(*stage, &error)) stage.reset();
  if (!stage) {
    std::fprintf(stderr, "cleavix: %s\n", error.c_str());
    // A designer's save that doesn't read yet keeps the last good stage up.
    if (!opened_) engine::FrameLoop::shared().requestExit(1);
    return false;
  }
  opened_ = true;
  return true;
}

bool StageLauncher::beforeFrame(std::int64_t frame) {
  if (!options_.opensStage()) return false;
  if (!opened_) {
    if (!gameHasItsData()) return false;
    openedFileTime_ = mapFileTime();
    return open();
  }
  if (!options_.watch || options_.stageFile.empty() || frame % kWatchInterval != 0) return false;
  const auto now = mapFileTime();
  if (now == openedFileTime_) return false;
  // The time is noted before opening, so a map that fails to open is tried again only after its
  // next change, not at each poll.
  openedFileTime_ = now;
  return open();
}

}  // namespace host
