#pragma once

#include <algorithm>

#include "platform/math/Vec2.h"

namespace lb {

// An axis-aligned rectangle: x, y is the lower-left corner (screen y points up).
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  static constexpr Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside, so neighbouring rectangles both claim their shared edge.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

  // The overlap; zero-sized at the nearest corner when they do not meet.
  static Rect Intersection(const Rect& a, const Rect& b) {
    const Vec2 lo{std::max(a.x, b.x), std::max(a.y, b.y)};
    const Vec2 hi{std::max(lo.x, std::min(a.x + a.width, b.x + b.width)),
                  std::max(lo.y, std::min(a.y + a.height, b.y + b.height))};
    return FromMinMax(lo, hi);
  }
};

constexpr bool operator==(const Rect& a, const Rect& b) { return a.min() == b.min() && a.size() == b.size(); }

}  // namespace lb
