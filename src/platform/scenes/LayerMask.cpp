/*
 * Turns layer names into mask bits and back, drawing on two sources of names. The static lookups
 * ask the build list of the current Resources, while the JSON side uses the table that its reader
 * or writer carries.
 */
#include "platform/scenes/LayerMask.h"

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace lb {

namespace {
constexpr LogSource kLogSource{"LayerMask"};
}  // namespace
namespace {
const LayerTable& Layers() { return Resources::Current().buildList().layers; }
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  int mask = 0;
  for (std::string_view name : layerNames) {
    const int layer = NameToLayer(name);
    // A miss leaves the mask as it was, so a call whose names are all unknown returns 0.
    if (layer < 0)
      Log::Warning(kLogSource, "no layer named \"{}\"", name);
    else
      mask |= static_cast<int>(1u << layer);
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) { return Layers().NameToLayer(layerName); }

std::string LayerMask::LayerToName(int layer) { return Layers().LayerToName(layer); }

void FieldTraits<LayerMask>::Read(const Json& in, LayerMask& out, FieldReader& reader) {
  if (in.is_number_integer()) {
    FieldTraits<int>::Read(in, out.value, reader);
    return;
  }
  if (!in.is_array()) {
    reader.Fail("expected a list of layer names or a number, got " + DescribeJson(in));
    return;
  }
  // Gathered in a local so that a bad entry is reported without ending the pass: with "Ground" on
  // layer 3, ["Ground", 5] stores 8 and reports index 1. An empty list stores 0.
  int mask = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Json& name = in[i];
    const int layer = name.is_string() ? reader.layers().NameToLayer(name.get<std::string>()) : -1;
    if (layer < 0) {
      reader.PushIndex(i);
      reader.Fail(name.is_string() ? "unknown layer " + DescribeJson(name)
                                   : "expected a layer name, got " + DescribeJson(name));
      reader.PopIndex();
      continue;
    }
    mask |= static_cast<int>(1u << layer);
  }
  out.value = mask;
}

Json FieldTraits<LayerMask>::Write(LayerMask mask, FieldWriter& writer) {
  const LayerTable* layers = writer.layers();
  if (!layers) return mask.value;
  Json names = Json::array();
  // A partial list would lose bits: for value 5 with only layer 0 named, the result is the number
  // 5, not a list holding that one name.
  for (int layer = 0; layer < LayerTable::kMaxLayers; ++layer) {
    if (!mask.Contains(layer)) continue;
    const std::string name = layers->LayerToName(layer);
    if (name.empty()) return mask.value;  // a bit without a name: only the number says it
    names.push_back(name);
  }
  return names;
}

}  // namespace lb
