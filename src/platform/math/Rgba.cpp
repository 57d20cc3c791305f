#include "platform/math/Rgba.h"

#include "platform/math/Mathf.h"

namespace lb {

// Clamps the factor, then leaves the mixing to LerpUnclamped.
Rgba Rgba::Lerp(Rgba from, Rgba to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

}  // namespace lb
