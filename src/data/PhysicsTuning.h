#pragma once
// The physics tuning of the master data ("physicssetting", columns 1 to 12)
// and the range in which each value makes a playable stage.
//
// The values are downloaded: a world speed of a million takes more than a
// second per frame, and a density or friction of 0, below 0 or beyond a
// float's range gives bodies that the physics refuses, so no stage could
// end. A value outside its range is replaced by the shipped value, with one
// log line. The ranges are documented beside the sheet
// (masterdata/sheets/physicssetting.tsv).

#include <span>

struct PhysicsTuningRange {
  const char* name;   // the column's and the parameter's name
  double lowest;      // the smallest value taken
  double highest;     // the largest value taken
  float shipped;      // the value of the shipped sheet, used instead
};

// In the order of the table's columns 1 to 12.
std::span<const PhysicsTuningRange> physicsTuningRanges();

// `value` when it is finite and within the range; else the shipped value,
// with one log line that names the parameter.
float saneTuningValue(const PhysicsTuningRange& range, double value);
