/*
 * Stateless helpers that test the window, look up a node, format counts and fit a parent's width
 * to its child.
 */
#include "ui/BVUtils.h"

#include <cinttypes>
#include <cstdio>

#include "engine/core/Screen.h"

bool BVUtils::isSmallScreen() {
  const engine::Size window = engine::Screen::shared().windowSize();
  // Answers false before the width is used as a divisor.
  if (window.width <= 0) return false;
  return window.height < (960.0f / window.width) * 1704.0f;
}

engine::Node* BVUtils::getStarWrapper(engine::Node* root) {
  if (!root) return nullptr;
  const std::vector<engine::Node*> views = root->findChildren("//scrollView");
  if (views.empty()) return nullptr;
  return views.front()->getChildByName("star_wrapper");
}

std::string BVUtils::commaFormat(std::int64_t count) {
  // Digits of the magnitude, so that a negative count keeps its sign apart.
  const bool negative = count < 0;
  // Negating in unsigned arithmetic also covers the lowest 64-bit value, whose magnitude no signed
  // 64-bit number can hold.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRIu64, magnitude);
  const std::string plain = digits;
  std::string text;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: in 1234567 before index 1 (six
    // left) and index 4 (three left).
    if (i > 0 && (plain.size() - i) % 3 == 0) text += ',';
    text += plain[i];
  }
  return negative ? "-" + text : text;
}

std::string BVUtils::tapCountFormat(std::int64_t count) { return commaFormat(count) + "/Tap"; }

void BVUtils::centerValue(engine::Node* node, float base, float offset, float factor) {
  if (!node || !node->getParent()) return;
  engine::Node* parent = node->getParent();
  // With base 100, offset 20, factor 0.5 and a node 60 wide, the parent becomes 120 wide.
  parent->setContentSize({base + (node->getContentSize().width - offset) * factor, parent->getContentSize().height});
}
