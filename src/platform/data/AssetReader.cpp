/*
 * Turns a parsed JSON document into a data asset in two calls: CreateDataAsset picks the
 * registered type and makes an instance, then ReadDataAssetFields fills its fields. Creation stops
 * at the first problem, while field reading goes on past a bad field and returns the whole list.
 */
#include "platform/data/AssetReader.h"

#include "platform/data/ComponentRegistry.h"

namespace lb {

bool IsDataAssetDocument(const Json& document) {
  if (!document.is_object()) return false;
  auto it = document.find("type");
  return it != document.end() && it->is_string();
}

Result<std::unique_ptr<DataAsset>> CreateDataAsset(const Json& document, const std::string& fileName,
                                                   const ComponentRegistry& registry) {
  if (!IsDataAssetDocument(document))
    return Problems(fileName + ": expected a data asset {\"type\": ...}, got " + DescribeJson(document));
  const std::string typeName = document["type"].get<std::string>();
  auto type = registry.Find(typeName);
  if (!type) return Problems(fileName + ": unknown data asset type \"" + typeName + "\"");
  // Components share the registry with data assets, so a name that is found can still be of the
  // wrong kind.
  if (type->kind() != RegisteredType::Kind::Asset)
    return Problems(fileName + ": \"" + typeName + "\" is a component type, not a data asset");
  auto asset = type->CreateAsset();
  if (!asset)
    return Problems(fileName + ": \"" + typeName +
                    "\" cannot be created from a file (abstract or without a default constructor)");
  return asset;
}

Problems ReadDataAssetFields(const Json& document, DataAsset& asset, const std::string& fileName,
                             const ContentContext& content) {
  Problems problems;
  // Looked up by the asset's C++ type, not by the document's "type" text; a missing registry is
  // reported like an unregistered type.
  const RegisteredType* type = content.registry ? content.registry->Find(typeid(asset)) : nullptr;
  if (!type) {
    problems.Add(fileName + ": " + ComponentRegistry::CppName(typeid(asset)) + " is not registered");
    return problems;
  }
  FieldReader reader(content, problems);
  reader.CollectReferences(nullptr, false);
  for (const auto& [key, value] : document.items()) {
    if (key == "type") continue;
    const FieldBinding* field = type->FindField(key);
    if (!field) {
      problems.Add(fileName + ": " + type->name() + ": unknown field \"" + key + "\"");
      continue;
    }
    // Set for each key, so a failure in the read names the field concerned.
    reader.SetLocation(&fileName, nullptr, type->name(), key);
    field->read(asset, value, reader);
  }
  return problems;
}

}  // namespace lb
