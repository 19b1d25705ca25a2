#pragma once
// Screen-size test and small formatting and layout utilities.

#include <cstdint>
#include <string>

#include "engine/core/Node.h"

class BVUtils {
 public:
  // A design height below 1704 at 960 units across (height-to-width ratio
  // below 1.775).
  static bool isSmallScreen();
  // The child "star_wrapper" of the first "scrollView" below root; null
  // when either is missing.
  static engine::Node* getStarWrapper(engine::Node* root);
  // 1234567 gives "1,234,567".
  static std::string commaFormat(std::int64_t count);
  // "1,234/Tap".
  static std::string tapCountFormat(std::int64_t count);
  // The parent of `node` becomes (base + (node's width − offset) × factor)
  // wide, keeping its height.
  static void centerValue(engine::Node* node, float base, float offset, float factor);
};
