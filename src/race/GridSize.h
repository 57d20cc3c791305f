#pragma once

#include "platform/data/FieldTraits.h"

// Extent of a grid in whole points: x along the world x axis, y along the world z axis.
struct GridSize {
  int x = 0;
  int y = 0;
  friend bool operator==(const GridSize&, const GridSize&) = default;
};

namespace lb {

// [x, y] or {"x": .., "y": ..} with integers; keys left out keep their value.
template <>
struct FieldTraits<GridSize> {
  static void Read(const Json& in, GridSize& out, FieldReader& reader);
  static Json Write(const GridSize& value, FieldWriter&) { return Json::array({value.x, value.y}); }
};

}  // namespace lb
