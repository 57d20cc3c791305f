#include "race/GridSize.h"

namespace lb {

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
    for (const auto& [key, value] : in.items()) {
      if (key == "x")
        FieldTraits<int>::Read(value, read.x, reader);
      else if (key == "y")
        FieldTraits<int>::Read(value, read.y, reader);
      else
        reader.Fail("unknown key \"" + key + "\" (expected x, y)");
    }
  } else {
    reader.Fail("expected [x, y] or {\"x\", \"y\"} of integers, got " + DescribeJson(in));
    return;
  }
  if (reader.failures() == before) out = read;
}

}  // namespace lb
