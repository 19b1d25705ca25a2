#pragma once
// Opens a stage at once, without the select screen and its fade: the way in
// for a designer (a stage by number, or a map that is not in the master
// data) and for the stage solver. The host and the solver both come through
// here, so a plan found by the solver plays the same on the host.

#include <optional>
#include <string>
#include <vector>

class PhysicsWorldScene;

struct DirectStage {
  int stage = 0;
  bool bonus = false;
  // A designer's stage: its row in the stage table's columns (id, level,
  // cutLimit, crushRate2str, crushRate1str, mapData). Without it the stage's
  // rows come from the database, exactly as in play.
  std::optional<std::vector<std::string>> row;
  // Where that map's tilesets are (its own folder); empty for the game's.
  std::string mapFolder;
};

// The stage layer, running from the next frame on; null (and the reason in
// `error`) when the stage can't be built.
PhysicsWorldScene* openStageDirectly(const DirectStage& stage, std::string* error);
