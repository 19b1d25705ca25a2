#pragma once
// The strokes worth trying on a stage at one moment: lines that cross a
// block completely, through pairs of points on its outline and at the
// angles that matter, each stretched a little past the block (and once
// across the whole play area, to cut what lies in line with it). Strokes
// that would cut the same blocks into the same pieces count once.

#include <string>
#include <vector>

#include "StageSimulation.h"

namespace solve {

struct BlockOutline {
  int tag = 0;
  std::vector<engine::Vec2> corners;  // world, any winding
};

// The blocks a stroke can cut, as they are now.
std::vector<BlockOutline> cuttableBlocks(PhysicsWorldScene& layer);

struct Candidate {
  engine::Vec2 from, to;
  std::string signature;  // which blocks it cuts and where
};

// Strokes ending inside [left, right] x [bottom, top] of the play area.
struct PlayArea {
  float left = 10, right = 950, bottom = 220, top = 1400;
};

std::vector<Candidate> strokeCandidates(const std::vector<BlockOutline>& blocks, const PlayArea& area);

// The point as a plan's script writes it (one decimal), exactly.
engine::Vec2 asWritten(engine::Vec2 point);

// What a stroke would cut: one entry per block it crosses completely, or
// "" when it cuts nothing.
std::string cutSignature(const std::vector<BlockOutline>& blocks, engine::Vec2 from, engine::Vec2 to);

}  // namespace solve
