#pragma once

#include "platform/data/FieldTraits.h"

namespace lb::game {

// Extent of a grid in whole points: x along the world x axis, y along the world z axis.
struct GridSize {
  int x = 0;
  int y = 0;
  friend bool operator==(const GridSize&, const GridSize&) = default;
};

}  // namespace lb::game

namespace lb {

// [x, y] or {"x": .., "y": ..} with integers; keys left out keep their value.
template <>
struct FieldTraits<game::GridSize> {
  static void Read(const Json& in, game::GridSize& out, FieldReader& reader);
  static Json Write(const game::GridSize& value, FieldWriter&) { return Json::array({value.x, value.y}); }
};

}  // namespace lb
