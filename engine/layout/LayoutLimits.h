#pragma once
// Internal to the layout loader: the bounds that values read from a file
// are kept in. Far beyond any screen's needs, and small enough that a
// damaged but well-formed file can't hand the renderer coordinates of
// billions of pixels.

namespace engine::layout_detail {

inline constexpr float kLargestCoordinate = 20000;
inline constexpr float kLargestScale = 50;

}  // namespace engine::layout_detail
