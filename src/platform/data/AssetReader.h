#pragma once

// Data asset files: `{"type": "ColorSettings", "<field>": <value>, ...}` under Resources/.
// Fields are read as component fields are; references to scene objects are not possible.

#include <memory>
#include <string>

#include "platform/data/DataAsset.h"
#include "platform/data/FieldIo.h"
#include "platform/data/Json.h"
#include "platform/log/Problems.h"

namespace lb {

class ComponentRegistry;

// A top-level "type" tells a data asset from a template.
bool IsDataAssetDocument(const Json& document);

// Made in two steps so that assets that refer to each other can be cached before their fields
// are read.
Result<std::unique_ptr<DataAsset>> CreateDataAsset(const Json& document, const std::string& fileName,
                                                   const ComponentRegistry& registry);
Problems ReadDataAssetFields(const Json& document, DataAsset& asset, const std::string& fileName,
                             const ContentContext& content);

}  // namespace lb
