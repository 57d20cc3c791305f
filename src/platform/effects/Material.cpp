#include "platform/effects/Material.h"

namespace lb {

// Object is not copyable (each copy needs its own liveness slot), so copy the fields by hand.
Material::Material(const Material& original) : DataAsset(), color(original.color) {
  set_name(original.name() + " (Instance)");
}

}  // namespace lb
