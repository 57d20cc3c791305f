#pragma once

#include <vector>

#include "platform/data/Blueprint.h"
#include "platform/data/FieldIo.h"
#include "platform/log/Problems.h"

namespace lb {

// Validates the field values not yet checked and every reference of a blueprint, without
// building anything: the tops are a scene's roots or one template root. References are resolved only when nothing else
// was wrong, since a broken part would make them fail for no fault of their own.
void CheckBlueprint(const std::vector<ObjectSpec>& tops, const ContentContext& content, Problems& problems);

}  // namespace lb
