#pragma once

#include <string_view>

#include "race/ColorType.h"
#include "race/Pool.h"
#include "race/RegistryContainerBase.h"

namespace lb::game {

// The one rule by which two objects belong together: equal colours.
class ColorRegistryContainer : public RegistryContainerBase<ColorRegistryContainer, ColorType> {
 public:
  static constexpr std::string_view TypeName() { return "ColorRegistryContainer"; }

  // An object without a (live) colour matches everything.
  bool IsMatch(const lb::GameObject& object, const lb::GameObject& other);
  // Both must have a live colour, and the same one.
  bool IsMatchAbsolute(const lb::GameObject& object, const lb::GameObject& other);
  // Looks every idle copy up now, while the level loads: the copies a pool hands out during play
  // are then found without the allocation of a first look-up.
  void Prefetch(const PooledObjectQueue& copies);

 protected:
  ColorType* GetDefaultValue() override { return nullptr; }
  ColorType* GetObjectValue(const lb::GameObject& object, const lb::Ref<ColorType>& registered) override;
};

}  // namespace lb::game
