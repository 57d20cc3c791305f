#pragma once

#include <string_view>

#include "race/ColorType.h"
#include "race/RegistryContainerBase.h"

// The one rule by which two objects belong together: equal colours.
class ColorRegistryContainer : public RegistryContainerBase<ColorRegistryContainer, ColorType> {
 public:
  static constexpr std::string_view TypeName() { return "ColorRegistryContainer"; }

  // An object without a (live) colour matches everything.
  bool IsMatch(const lb::GameObject& object, const lb::GameObject& other);
  // Both must have a live colour, and the same one.
  bool IsMatchAbsolute(const lb::GameObject& object, const lb::GameObject& other);

 protected:
  ColorType* GetDefaultValue() override { return nullptr; }
  ColorType* GetObjectValue(const lb::GameObject& object, const lb::Ref<ColorType>& registered) override;
};
