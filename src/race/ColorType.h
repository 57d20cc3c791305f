#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "race/ColorObj.h"

namespace lb::game {

// The colour of the object it sits on.
class ColorType : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "ColorType"; }
  std::string_view typeName() const override { return TypeName(); }

  ColorObj Value() const { return type; }

  ColorObj type = ColorObj::None;  // level data
};

}  // namespace lb::game
