/*
 * Counts down the full-screen ad and empties its slot before running the close callback, which may
 * open another.
 */
#include "platform/sdk/AdPlacements.h"

AdPlacements& AdPlacements::shared() {
  static AdPlacements placements;
  return placements;
}

void AdPlacements::advanceFrame() {
  if (!fullScreen || --fullScreen->framesLeft > 0) return;
  auto onClose = std::move(fullScreen->onClose);
  fullScreen.reset();
  if (onClose) onClose();
}

void AdPlacements::reset() { *this = AdPlacements(); }
