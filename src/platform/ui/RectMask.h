#pragma once

#include <string_view>

#include "platform/ui/UiElement.h"

namespace lb {

// Cuts the children to this object's rectangle: outside it they are neither drawn nor hit.
class RectMask final : public UiElement {
 public:
  std::string_view typeName() const override { return "RectMask"; }
  bool ClipsChildren() const override { return true; }
};

}  // namespace lb
