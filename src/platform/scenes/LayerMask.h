#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/data/FieldTraits.h"

namespace lb {

// A set of layers as bits, and the layer names of the build list (assets/build.json).
struct LayerMask {
  int value = 0;

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (value & static_cast<int>(1u << layer)) != 0;
  }

  // Unknown names add nothing and are logged.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  // -1 when no layer has the name.
  static int NameToLayer(std::string_view layerName);
  // Empty for an index without a layer.
  static std::string LayerToName(int layer);
};

// A mask in a file: a list of layer names, ["Ground", "Bot"], or the bits as a number.
template <>
struct FieldTraits<LayerMask> {
  static void Read(const Json& in, LayerMask& out, FieldReader& reader);
  static Json Write(LayerMask mask, FieldWriter& writer);
};

}  // namespace lb
