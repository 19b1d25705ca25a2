#pragma once
// The part of the map check that needs the stage played: the real world
// run through the entry freeze and 2 s more (anything that moves by itself
// before the first touch is an error), and a look straight up from each
// enemy (one that no falling piece can reach is a warning).

#include <string>
#include <vector>

#include "MapCheck.h"

struct PlayedCheckSettings {
  std::string resourceDirectory;
  std::string physicsSheet;  // masterdata/sheets/physicssetting.tsv
  // The look for enemies that nothing reaches plays a stage many times.
  bool lookForUnreachable = true;
};

// Findings of the played stage; one error finding when it can't be played.
std::vector<MapFinding> checkStageInPlay(const std::string& mapPath, const PlayedCheckSettings& settings);
