#pragma once

// Scene files and templates.
//
// A scene file is `{"format": 1, "objects": [<object>, ...]}` ("format" left out is 1); a template file is one
// <object>, whose name defaults to the file's name. An object:
//   {"name": "Cannon", "active": true, "layer": "Ground" | 5,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "CanonController", "enabled": true, "fireDelay": 0.5,
//                    "firePoint": {"ref": "Stage1/Cannon/Muzzle"}}],
//    "children": [<object>, ...]}
// Every key is optional; a field left out keeps the member's default.
//
// An instance of a template is an object with "template" and any of these overrides:
//   {"template": "Prefabs/Cannon",
//    "name", "active", "layer", "position", "rotation", "scale",  // of the instance root
//    "components": [...],   // added to the instance root
//    "children": [...],     // added under the instance root
//    "overrides": {         // by path inside the template; "" or "." is its root
//      "Barrel/Muzzle": {"active": false, "layer": "Bot", "position": [0, 1, 0],
//                        "CanonController": {"fireDelay": 0.3, "enabled": false},
//                        "Light[1]": {"range": 4}}}}   // [n]: the n-th (from 0) of that type
// An overridden field replaces the template's value whole.
//
// References by path, {"ref": "a/b/c"}, name objects by their names from a start that depends on
// the file the reference is written in: in a scene file the first name is a root object of the
// scene; in a template file the path starts at the template's root ("" or "." is the root
// itself, "Barrel/Muzzle" a descendant). The first child of each name is taken. References are
// bound after the whole file is built, so they may point forward.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/data/Blueprint.h"
#include "platform/data/FieldIo.h"
#include "platform/log/Problems.h"

namespace lb {

// The one scene format this build reads.
inline constexpr int kSceneFormat = 1;

// Reading validates everything that can be checked before building: a blueprint that reads
// without problems builds without problems. Every problem of the file is collected.
Result<SceneBlueprint> ReadSceneFile(const std::filesystem::path& file, const ContentContext& content);
Result<SceneBlueprint> ParseScene(std::string_view text, const std::string& fileName, const ContentContext& content);
Result<SceneBlueprint> ReadSceneDocument(const Json& document, const std::string& fileName,
                                         const ContentContext& content);

// `defaultName` names the root when the file does not.
Result<ObjectSpec> ReadTemplateDocument(const Json& document, const std::string& fileName,
                                        const std::string& defaultName, const ContentContext& content);
Result<ObjectSpec> ParseTemplate(std::string_view text, const std::string& fileName, const std::string& defaultName,
                                 const ContentContext& content);

}  // namespace lb
