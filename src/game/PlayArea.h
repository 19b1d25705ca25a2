#pragma once
// The part of the screen that a stage can use: above the bottom banner and
// below the stage display (and, on tall screens, the text-ad band above
// it). Design units, y upwards from the screen's bottom edge, where the
// stage map's bottom-left corner lies too; only the screen's height varies.

#include "platform/sdk/AdPlacements.h"

namespace play_area {

inline constexpr float kBannerTop = kBannerHeight;  // the banner stays on during play
inline constexpr float kTextAdBandHeight = 150;
// The display ("res/main.csb" at the design width) hangs from a point this
// far above the screen's top edge (or the text-ad band's lower edge).
inline constexpr float kDisplayRaise = 111;
inline constexpr float kDisplayHeight = 333;

// An enemy's body, which must stay between the two.
inline constexpr float kEnemyScale = 0.88f;
inline constexpr float kEnemyRadius = 56 * kEnemyScale;

constexpr bool isTallScreen(float screenHeight) { return screenHeight - kTextAdBandHeight > 1440; }
constexpr float displayTop(float screenHeight) {
  return screenHeight + kDisplayRaise - (isTallScreen(screenHeight) ? kTextAdBandHeight : 0);
}
constexpr float displayBottom(float screenHeight) { return displayTop(screenHeight) - kDisplayHeight; }

}  // namespace play_area
