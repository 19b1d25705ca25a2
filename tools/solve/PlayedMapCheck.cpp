/*
 * Turns what a stage does when it is played into map findings. The first call readies the
 * simulation for the whole process; each call then builds a stage from the map path and default
 * row values, collects what moves without a touch and, if asked, the enemies nothing reaches. A
 * failed setup or row ends the call early with a single error finding.
 */
#include "PlayedMapCheck.h"

#include <cstdio>

#include "PlanSearch.h"
#include "StageSheetRow.h"
#include "engine/core/Log.h"

namespace {

MapFinding finding(MapFinding::Severity severity, const solve::StageFact& fact) {
  char where[64];
  std::snprintf(where, sizeof where, " (at %.0f, %.0f)", fact.at.x, fact.at.y);
  MapFinding out;
  out.severity = severity;
  out.message = "in play: " + fact.what + where;
  return out;
}

}  // namespace

std::vector<MapFinding> checkStageInPlay(const std::string& mapPath, const PlayedCheckSettings& settings) {
  // Without a graphics device every picture logs that it can't load.
  engine::LogCapture quiet;
  static bool prepared = false;
  std::string error;
  // The flag is set only after success, so a physics sheet that failed is read again on the next
  // call. Once it is set, the resource directory and physics sheet of later calls are not looked
  // at.
  if (!prepared) {
    solve::SimulationSettings simulation;
    simulation.resourceDirectory = settings.resourceDirectory;
    simulation.physics = physicsTuningFromSheet(settings.physicsSheet, &error);
    if (!error.empty()) return {MapFinding{MapFinding::Severity::Error, "", -1, -1, -1, "in play: " + error}};
    solve::prepareSimulation(simulation);
    prepared = true;
  }
  DirectStage stage;
  StageRowResult row = stageRowFromValues(0, StageRowValues{}, mapPath);
  if (!row.row) return {MapFinding{MapFinding::Severity::Error, "", -1, -1, -1, "in play: " + row.error}};
  stage.row = std::move(row.row);
  stage.mapFolder = row.mapFolder;
  std::vector<MapFinding> findings;
  for (const solve::StageFact& fact : solve::movesBeforeTouch(stage))
    findings.push_back(finding(MapFinding::Severity::Error, fact));
  if (settings.lookForUnreachable)
    for (const solve::StageFact& fact : solve::unreachableEnemies(stage))
      findings.push_back(finding(MapFinding::Severity::Warning, fact));
  return findings;
}
