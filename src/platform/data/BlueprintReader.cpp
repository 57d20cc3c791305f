/*
 * Reads scene and template documents into ObjectSpec trees. The public functions parse text or a
 * file where needed, then pass the document to a FileReader, whose ReadObject recurses through
 * children, copies in templates and applies their overrides. Problems gather in the reader instead
 * of stopping it, and CheckBlueprint adds its own to the same list once the tree is complete. If
 * that list is not empty it is returned, without repeats, in place of the tree.
 */
#include "platform/data/BlueprintReader.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/data/BlueprintCheck.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldTraits.h"

namespace lb {
namespace {

// These keys mean the same on an object and in an override entry. A key added here also needs a
// branch in ReadPose, which ignores a key it has no branch for.
constexpr std::string_view kPoseKeys[] = {"active", "layer", "position", "rotation", "scale"};

bool IsPoseKey(std::string_view key) {
  return std::find(std::begin(kPoseKeys), std::end(kPoseKeys), key) != std::end(kPoseKeys);
}

// Counts the steps down that a path takes: "" and "." give 0, "Body/Lamp" gives 1 slash + 1 = 2.
int PathDepth(std::string_view path) {
  if (path.empty() || path == ".") return 0;
  return static_cast<int>(std::count(path.begin(), path.end(), '/')) + 1;
}

// With an empty parent the child stands alone, so a root's path has no leading slash; a child of
// "" or "." gives the parent itself.
std::string JoinPath(const std::string& parent, std::string_view child) {
  if (child.empty() || child == ".") return parent;
  return parent.empty() ? std::string(child) : parent + "/" + std::string(child);
}

// Used on an instance's copy of a template. CheckBlueprint then skips these values, while values
// written by the using file arrive with checked false and are still examined.
void MarkChecked(ObjectSpec& desc) {
  for (auto& component : desc.components)
    for (auto& field : component.fields) field.checked = true;
  for (auto& child : desc.children) MarkChecked(child);
}

// "Light[1]" is the second Light; "Light" the first.
bool SplitIndexedName(std::string_view key, std::string_view& name, std::size_t& index) {
  index = 0;
  name = key;
  const auto open = key.find('[');
  if (open == std::string_view::npos) return true;
  // Refuses "Light[]" and a missing closing bracket. For "Light[1]", open is 5 and the size 8, so
  // 8 - 5 - 2 = 1 digit is taken.
  if (key.back() != ']' || open + 2 > key.size() - 1) return false;
  const std::string digits(key.substr(open + 1, key.size() - open - 2));
  // Six digits at most keep stoul within range, and the digit test keeps it from throwing on other
  // text.
  if (digits.empty() || digits.size() > 6 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  index = std::stoul(digits);
  name = key.substr(0, open);
  return true;
}

// Reads one file into object descs. Problems are collected and reading goes on, so that a
// check of the file lists all of them.
class FileReader {
 public:
  FileReader(const ContentContext& content, const std::string& fileName, bool sceneLevel)
      : content_(content),
        file_(std::make_shared<const std::string>(fileName)),
        sceneLevel_(sceneLevel),
        values_(content, problems_) {}

  Problems& problems() { return problems_; }

  // Builds one object and, through its children, the subtree below it. Malformed parts are
  // reported and left at their default or template values, so the result counts only if no
  // problems were recorded. The depth is 0 for a root of the file.
  ObjectSpec ReadObject(const Json& in, const std::string& parentPath, int depth, const std::string& defaultName) {
    ObjectSpec desc;
    if (!in.is_object()) {
      Problem(parentPath.empty() ? nullptr : &parentPath, "expected an object, got " + DescribeJson(in));
      return desc;
    }
    // The name first: every later message names the object by its path.
    const Json* templatePath = Find(in, "template");
    TemplateRef instanceOf;
    if (templatePath) instanceOf = LoadTemplate(*templatePath, parentPath, in, depth);
    if (instanceOf) {
      // A copy, so additions and overrides below leave the shared template untouched.
      desc = instanceOf->root();
      MarkChecked(desc);
    } else {
      desc.name = defaultName;
    }
    if (const Json* name = Find(in, "name")) {
      if (name->is_string())
        desc.name = name->get<std::string>();
      else
        Problem(&parentPath, "name: expected a string, got " + DescribeJson(*name));
    }
    const std::string path = JoinPath(parentPath, desc.name);

    for (const auto& [key, value] : in.items()) {
      if (key == "name" || key == "template") continue;
      if (IsPoseKey(key)) {
        ReadPose(desc, key, value, path);
      } else if (key == "components") {
        ReadComponents(desc, value, path, depth);
      } else if (key == "children") {
        if (!value.is_array()) {
          Problem(&path, "children: expected an array, got " + DescribeJson(value));
          continue;
        }
        // A child would sit at depth + 1, which is level depth + 2 counted from 1: at depth 98 it
        // is level 100 and allowed, at 99 it is refused. The test also bounds this recursion on
        // deeply nested input.
        if (!value.empty() && depth + 2 > kMaxObjectDepth) {
          Problem(&path, "children: objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
          continue;
        }
        for (const auto& child : value) desc.children.push_back(ReadObject(child, path, depth + 1, "GameObject"));
      } else if (key == "overrides" && templatePath) {
        // Applied below, once the instance's own additions are in.
      } else {
        Problem(&path, "unknown key \"" + key + "\"");
      }
    }
    // When the template failed to load there is nothing to override, and that failure is already
    // reported.
    if (const Json* overrides = Find(in, "overrides"); overrides && templatePath && instanceOf)
      ApplyOverrides(desc, *overrides, path, depth, instanceOf->path());
    return desc;
  }

 private:
  static const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  void Problem(const std::string* objectPath, const std::string& message) {
    std::string line = *file_;
    if (objectPath) line += ": object \"" + *objectPath + "\"";
    problems_.Add(line + ": " + message);
  }

  // References written in this file start at the scene level (above the roots) or at the
  // template's root.
  int BaseUp(int depth) const { return depth + (sceneLevel_ ? 1 : 0); }

  // `depth` is where the instance's root goes: 0 for a root of the file.
  TemplateRef LoadTemplate(const Json& pathValue, const std::string& parentPath, const Json& object, int depth) {
    // Named as the instance will be: its own name, else the template's file name.
    const Json* name = Find(object, "name");
    // Worked out before the template value is checked, so even a wrong value is reported against
    // the right object. For "props/Lamp.json" the stem is "Lamp".
    std::string ownName = name && name->is_string() ? name->get<std::string>() : std::string();
    if (ownName.empty() && pathValue.is_string())
      ownName = std::filesystem::path(pathValue.get<std::string>()).stem().string();
    const std::string shown = JoinPath(parentPath, ownName.empty() ? "GameObject" : ownName);
    if (!pathValue.is_string()) {
      Problem(&shown, "template: expected a resource path, got " + DescribeJson(pathValue));
      return nullptr;
    }
    const std::string resourcePath = pathValue.get<std::string>();
    if (!content_.assets) {
      Problem(&shown, "template \"" + resourcePath + "\": templates cannot be used here");
      return nullptr;
    }
    auto loaded = content_.assets->LoadTemplate(resourcePath);
    if (!loaded) {
      const Problems& problems = loaded.problems();
      // A lone problem fits on the line that names the object; several keep lines of their own
      // after a general one.
      if (problems.size() == 1) {
        Problem(&shown, "template \"" + resourcePath + "\": " + problems.lines()[0]);
      } else {
        Problem(&shown, "template \"" + resourcePath + "\" could not be loaded");
        problems_.Append(problems);
      }
      return nullptr;
    }
    // Tested before height() and root() are used; returning null keeps a template that contains
    // itself from being expanded.
    if (!(*loaded)->isReady()) {
      Problem(&shown, "template \"" + resourcePath + "\" contains itself");
      return nullptr;
    }
    // height() counts the template's root, so at depth 95 a template of height 5 just fits (100)
    // and one of height 6 does not (101).
    if (depth + (*loaded)->height() > kMaxObjectDepth) {
      Problem(&shown, "template \"" + resourcePath + "\": objects nested deeper than " +
                          std::to_string(kMaxObjectDepth) + " levels (" + std::to_string((*loaded)->height()) +
                          " of the template below level " + std::to_string(depth) + ")");
      return nullptr;
    }
    return *loaded;
  }

  void ReadPose(ObjectSpec& desc, const std::string& key, const Json& value, const std::string& path) {
    values_.SetLocation(file_.get(), &path, "", key);
    if (key == "active") {
      FieldTraits<bool>::Read(value, desc.active, values_);
    } else if (key == "layer") {
      ReadLayer(desc, value);
    } else if (key == "position") {
      FieldTraits<Vec3>::Read(value, desc.position, values_);
    } else if (key == "rotation") {
      FieldTraits<Quat>::Read(value, desc.rotation, values_);
    } else if (key == "scale") {
      FieldTraits<Vec3>::Read(value, desc.scale, values_);
    }
  }

  // Takes a layer name or a number. On a bad value desc.layer keeps what it had.
  void ReadLayer(ObjectSpec& desc, const Json& value) {
    if (value.is_string()) {
      const int layer = values_.layers().NameToLayer(value.get<std::string>());
      if (layer < 0)
        values_.Fail("unknown layer " + DescribeJson(value));
      else
        desc.layer = layer;
      return;
    }
    int layer = 0;
    // Read reports its own failure; comparing the count before and after avoids a second,
    // misleading range message.
    const std::size_t before = values_.failures();
    FieldTraits<int>::Read(value, layer, values_);
    if (values_.failures() != before) return;
    if (layer < 0 || layer >= LayerTable::kMaxLayers)
      values_.Fail("layer " + std::to_string(layer) + " is outside 0..31");
    else
      desc.layer = layer;
  }

  void ReadComponents(ObjectSpec& desc, const Json& list, const std::string& path, int depth) {
    if (!list.is_array()) {
      Problem(&path, "components: expected an array, got " + DescribeJson(list));
      return;
    }
    // A bad entry is skipped and the rest are still read. Additions follow the template's
    // components, so indexed names in overrides count the template's first.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& in = list[i];
      const Json* typeName = in.is_object() ? Find(in, "type") : nullptr;
      if (!typeName || !typeName->is_string()) {
        Problem(&path,
                "components[" + std::to_string(i) + "]: expected an object with a \"type\", got " + DescribeJson(in));
        continue;
      }
      auto type = FindComponentType(typeName->get<std::string>(), path);
      if (!type) continue;
      ComponentSpec component;
      component.type = type;
      for (const auto& [key, value] : in.items()) {
        if (key == "type") continue;
        SetComponentValue(component, key, value, path, BaseUp(depth));
      }
      desc.components.push_back(std::move(component));
    }
  }

  // Returns null after reporting why, so the caller just skips the entry. A context without a
  // registry knows no types.
  std::shared_ptr<const RegisteredType> FindComponentType(const std::string& name, const std::string& path) {
    if (name == "Transform") {
      Problem(&path, "Transform is given by the object's position, rotation and scale, not as a component");
      return nullptr;
    }
    auto type = content_.registry ? content_.registry->Find(name) : nullptr;
    if (!type) {
      Problem(&path, "unknown component type \"" + name + "\"");
      return nullptr;
    }
    if (type->kind() != RegisteredType::Kind::Component) {
      Problem(&path, "\"" + name + "\" is a data asset type, not a component");
      return nullptr;
    }
    if (!type->canCreate()) {
      Problem(&path, "\"" + name + "\" cannot be created from a file (abstract or without a default constructor)");
      return nullptr;
    }
    return type;
  }

  // One key of a component object; a later value for the same field replaces the earlier one.
  void SetComponentValue(ComponentSpec& component, const std::string& key, const Json& value, const std::string& path,
                         int baseUp) {
    const std::string& typeName = component.type->name();
    // enabled belongs to the spec itself rather than to the type's fields, so it is read at once,
    // and a registered field of that name would never be reached.
    if (key == "enabled") {
      values_.SetLocation(file_.get(), &path, typeName, key);
      FieldTraits<bool>::Read(value, component.enabled, values_);
      return;
    }
    if (!component.type->FindField(key)) {
      Problem(&path, typeName + ": unknown field \"" + key + "\"");
      return;
    }
    // The level count and file travel with the value, because references in it start from where
    // this file wrote it, even when it overrides a template's field. checked is false, so the new
    // value gets examined.
    FieldValue field{key, value, baseUp, file_, false};
    if (FieldValue* existing = component.FindField(key))
      *existing = std::move(field);
    else
      component.fields.push_back(std::move(field));
  }

  // Changes only what the entries name; other fields keep the template's values. Runs after the
  // instance's own children and components were added, so the paths can reach those too.
  void ApplyOverrides(ObjectSpec& instance, const Json& overrides, const std::string& instancePath, int depth,
                      const std::string& templatePath) {
    if (!overrides.is_object()) {
      Problem(&instancePath, "overrides: expected an object keyed by object paths, got " + DescribeJson(overrides));
      return;
    }
    for (const auto& [targetPath, entry] : overrides.items()) {
      ObjectSpec* target = instance.Find(targetPath);
      if (!target) {
        Problem(&instancePath, "overrides: no object \"" + targetPath + "\" in template \"" + templatePath + "\"");
        continue;
      }
      const std::string path = JoinPath(instancePath, targetPath);
      if (!entry.is_object()) {
        Problem(&path, "overrides: expected an object, got " + DescribeJson(entry));
        continue;
      }
      // References in an override start from this file's base, so the target's own depth counts:
      // for an instance at depth 1, "Body/Lamp" is at depth 3, and in a scene its base is 4 levels
      // up.
      const int targetDepth = depth + PathDepth(targetPath);
      for (const auto& [key, value] : entry.items()) {
        if (IsPoseKey(key)) {
          ReadPose(*target, key, value, path);
          continue;
        }
        ComponentSpec* component = FindComponentOf(*target, key, path);
        if (!component) continue;
        if (!value.is_object()) {
          Problem(&path, "overrides: " + key + ": expected an object of fields, got " + DescribeJson(value));
          continue;
        }
        for (const auto& [field, fieldValue] : value.items())
          SetComponentValue(*component, field, fieldValue, path, BaseUp(targetDepth));
      }
    }
  }

  ComponentSpec* FindComponentOf(ObjectSpec& target, const std::string& key, const std::string& path) {
    std::string_view name;
    std::size_t index = 0;
    if (!SplitIndexedName(key, name, index)) {
      Problem(&path, "overrides: \"" + key + "\" is neither a property nor a component name");
      return nullptr;
    }
    // seen advances only on a name match, because of the order of the && operands. For "Light[1]"
    // the first Light compares 0 with 1 and is passed over, the second compares 1 with 1 and is
    // returned.
    std::size_t seen = 0;
    for (auto& component : target.components)
      if (component.type->name() == name && seen++ == index) return &component;
    // Tells an unknown name from a registered type that this object lacks, or has too few of for
    // the index.
    if (!content_.registry || !content_.registry->Find(name))
      Problem(&path, "overrides: unknown key or component type \"" + key + "\"");
    else
      Problem(&path, "overrides: the object has no " + key);
    return nullptr;
  }

  const ContentContext& content_;
  std::shared_ptr<const std::string> file_;
  bool sceneLevel_;
  // Declared before values_, which is constructed with it and adds its failures to it.
  Problems problems_;
  FieldReader values_;
};

// A file that refers to one template many times would repeat its problems.
Problems WithoutRepeats(const Problems& problems) {
  // Keeps the first of each line, in the original order.
  Problems unique;
  std::unordered_set<std::string> seen;
  for (const auto& line : problems.lines())
    if (seen.insert(line).second) unique.Add(line);
  return unique;
}

}  // namespace

namespace {

// A whole number written as 1 or 1.0, like every integer field.
bool IsReadableFormat(const Json& format) {
  return format.is_number() && format.get<double>() == static_cast<double>(kSceneFormat);
}

}  // namespace

Result<SceneBlueprint> ReadSceneDocument(const Json& document, const std::string& fileName,
                                         const ContentContext& content) {
  // Roots sit below the scene level, so BaseUp adds one: a root's references start 1 level up.
  FileReader reader(content, fileName, true);
  SceneBlueprint scene;
  if (!document.is_object()) {
    return Problems(fileName + ": expected {\"objects\": [...]}, got " + DescribeJson(document));
  }
  // A document without a format key is accepted as it is.
  if (const auto format = document.find("format"); format != document.end() && !IsReadableFormat(*format)) {
    // Nothing else is read: a newer layout would only give misleading problems.
    if (format->is_structured())
      return Problems(fileName + ": format: expected " + std::to_string(kSceneFormat) + ", got " +
                      DescribeJson(*format));
    return Problems(fileName + ": format " + DescribeJson(*format) + " is not one this build reads (it reads format " +
                    std::to_string(kSceneFormat) + ")");
  }
  for (const auto& [key, value] : document.items()) {
    if (key == "format") continue;
    if (key != "objects") {
      reader.problems().Add(fileName + ": unknown key \"" + key + "\"");
      continue;
    }
    if (!value.is_array()) {
      reader.problems().Add(fileName + ": objects: expected an array, got " + DescribeJson(value));
      continue;
    }
    for (const auto& object : value) scene.roots.push_back(reader.ReadObject(object, "", 0, "GameObject"));
  }
  // Runs even after reading problems, since its field checks can add more; references are resolved
  // only if the list is still empty.
  CheckBlueprint(scene.roots, content, reader.problems());
  if (!reader.problems().empty()) return WithoutRepeats(reader.problems());
  return scene;
}

Result<SceneBlueprint> ParseScene(std::string_view text, const std::string& fileName, const ContentContext& content) {
  auto document = ParseJson(text, fileName);
  if (!document) return document.problems();
  return ReadSceneDocument(*document, fileName, content);
}

Result<SceneBlueprint> ReadSceneFile(const std::filesystem::path& file, const ContentContext& content) {
  auto document = ReadJsonFile(file);
  if (!document) return document.problems();
  return ReadSceneDocument(*document, file.string(), content);
}

Result<ObjectSpec> ReadTemplateDocument(const Json& document, const std::string& fileName,
                                        const std::string& defaultName, const ContentContext& content) {
  FileReader reader(content, fileName, false);
  std::vector<ObjectSpec> root;
  root.push_back(reader.ReadObject(document, "", 0, defaultName));
  CheckBlueprint(root, content, reader.problems());
  if (!reader.problems().empty()) return WithoutRepeats(reader.problems());
  // Moved, as front() is an lvalue and returning it plainly would copy the whole tree.
  return std::move(root.front());
}

Result<ObjectSpec> ParseTemplate(std::string_view text, const std::string& fileName, const std::string& defaultName,
                                 const ContentContext& content) {
  auto document = ParseJson(text, fileName);
  if (!document) return document.problems();
  return ReadTemplateDocument(*document, fileName, defaultName, content);
}

}  // namespace lb
