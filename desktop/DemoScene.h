#pragma once
// The engine's own demonstration: one scene with each kind of drawing
// (image sprites and a texture rectangle, a Japanese label, a filled
// polygon, clipping normal and inverted, an offscreen canvas) and a finger
// trail. Screenshot tests check its pixels at the places named here, in
// design units.

#include <memory>

#include "engine/core/Geometry.h"
#include "engine/host/Application.h"

namespace host::demo {

inline constexpr engine::Color3 kBackground{24, 28, 48};
// The whole 64×64 image (quadrants red, green / blue, yellow), scale 2.
inline constexpr engine::Vec2 kQuadrantSprite{200, 1250};
// The same image turned a quarter clockwise (blue, red / yellow, green).
inline constexpr engine::Vec2 kTurnedSprite{800, 1250};
// Its red quadrant alone, through a texture rectangle, scale 3.
inline constexpr engine::Vec2 kRedRectSprite{520, 1250};
inline constexpr engine::Vec2 kLabel{480, 1000};
inline constexpr engine::Vec2 kPolygon{200, 700};     // green square, 160 across
// A white 200×200 sprite kept inside a diamond of radius 80.
inline constexpr engine::Vec2 kClipped{600, 700};
// An orange 200×200 sprite kept outside a 100×100 square.
inline constexpr engine::Vec2 kInverted{600, 350};
// An offscreen canvas (left half magenta, right half cyan) shown by a sprite.
inline constexpr engine::Vec2 kCanvas{200, 350};

std::unique_ptr<engine::Application> createDemoApplication();

}  // namespace host::demo
