/*
 * Holds small copyable value types and the float arithmetic on them, with no shared state.
 * Transform2D maps Vec2 values and composes by multiplication with the right-hand operand applied
 * first, so parent * child takes a child's point into the parent's space. Where equality is
 * defined it is exact, member by member, so computed floats that differ only by rounding compare
 * unequal.
 */
#pragma once
// Plain value types of the 2D engine: points, sizes, rectangles, colours and
// the affine transform of a node. Design units everywhere, y upwards.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Positive when `o` lies counter-clockwise of this vector with y upwards, as in (1, 0) and (0,
  // 1), which give 1; zero when the two are parallel.
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  // All four edges count as inside, so a point on a border shared by two rectangles is in both. A
  // negative width or height puts the maximum below the minimum, and no point matches.
  constexpr bool contains(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3 {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3&) const = default;

  static constexpr Color3 white() { return {255, 255, 255}; }
  static constexpr Color3 black() { return {0, 0, 0}; }
};

struct Color4 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4() = default;
  constexpr Color4(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Not explicit, so a Color3 can be passed where a Color4 is expected and becomes opaque.
  constexpr Color4(Color3 c, std::uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr Color3 rgb() const { return {r, g, b}; }
  constexpr bool operator==(const Color4&) const = default;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Transform2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty: an offset is turned and scaled but not shifted.
  constexpr Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  // (this * other)(p) == this(other(p)).
  constexpr Transform2D operator*(const Transform2D& o) const {
    // translation(10, 0) * scaling(2, 2) takes (1, 0) to (12, 0); the reverse order gives (22, 0).
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Transform2D inverse() const {
    const float det = a * d - b * c;
    // A scale of 0 on either axis gets here. No inverse exists then, and the caller receives the
    // identity.
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The shift is undone through the inverted matrix: for 2x + 10, ia is 0.5 and the new tx is
    // -5, so 14 goes back to 2.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  static constexpr Transform2D translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Transform2D scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }
inline constexpr float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

}  // namespace engine
