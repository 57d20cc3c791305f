#include "race/GridSize.h"

namespace lb {

using game::GridSize;

void FieldTraits<GridSize>::Read(const Json& in, GridSize& out, FieldReader& reader) {
  GridSize read = out;
  const std::size_t before = reader.failures();
  if (in.is_array() && in.size() == 2) {
    reader.PushIndex(0);
    FieldTraits<int>::Read(in[0], read.x, reader);
    reader.PopIndex();
    reader.PushIndex(1);
    FieldTraits<int>::Read(in[1], read.y, reader);
    reader.PopIndex();
  } else if (in.is_object()) {
    // Named by position as in the array form, so a problem of x and one of y stay apart.
    for (const auto& [key, value] : in.items()) {
      if (key != "x" && key != "y") {
        reader.Fail("unknown key \"" + key + "\" (expected x, y)");
        continue;
      }
      reader.PushIndex(key == "x" ? 0 : 1);
      FieldTraits<int>::Read(value, key == "x" ? read.x : read.y, reader);
      reader.PopIndex();
    }
  } else {
    reader.Fail("expected [x, y] or {\"x\", \"y\"} of integers, got " + DescribeJson(in));
    return;
  }
  if (reader.failures() == before) out = read;
}

}  // namespace lb
