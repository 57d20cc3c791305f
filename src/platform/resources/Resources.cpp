/*
 * Finds the content folder and loads the build list, templates and data assets from it on demand,
 * remembering failures as well as successes. A load tries the cache with the path as written, then
 * with its checked and normalised form, and only then reads the file. The readers get this object
 * as their asset source, so a file that names another re-enters the same load functions. Entries
 * are cached before their fields are read, which lets circular references end, and a depth counter
 * bounds long chains.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/data/AssetReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentPath.h"
#include "platform/log/Log.h"

namespace lb {
namespace {

// An empty LB_ASSETS counts as unset. The error_code overloads turn a failed lookup into the next
// choice instead of an exception, for instance where /proc does not exist. A program at
// /opt/game/app looks for /opt/game/assets first. The last choice is returned even if that folder
// is missing.
std::filesystem::path DefaultContentRoot() {
  if (const char* fromEnvironment = std::getenv("LB_ASSETS"); fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    auto beside = executable.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, error)) return beside;
  }
  auto here = std::filesystem::current_path(error) / "assets";
#ifdef LB_SOURCE_ASSETS
  // A program run from its build folder finds the content of the tree it was built from.
  if (!std::filesystem::is_directory(here, error)) return LB_SOURCE_ASSETS;
#endif
  return here;
}

constexpr std::string_view kExtension = ".json";

bool HasExtension(std::string_view path) { return path.ends_with(kExtension); }

// The strict size test keeps a path that is nothing but ".json" whole. "Prefabs/Bomb.json" loses 5
// of its 17 characters and becomes "Prefabs/Bomb".
std::string StripExtension(std::string_view path) {
  if (path.size() > kExtension.size() && path.substr(path.size() - kExtension.size()) == kExtension)
    path.remove_suffix(kExtension.size());
  return std::string(path);
}

}  // namespace

Resources::~Resources() = default;

// Resolved on first use and then kept, so later changes to the environment or current folder have
// no effect until SetContentRoot clears it.
const std::filesystem::path& Resources::contentRoot() {
  if (!root_) root_ = explicitRoot_ ? *explicitRoot_ : DefaultContentRoot();
  return *root_;
}

// Destroys the loaded assets, so raw pointers from LoadAsset and references from buildList() must
// not be used after this call. The new root is not resolved or read until something asks for it.
void Resources::SetContentRoot(std::filesystem::path root) {
  explicitRoot_ = std::move(root);
  root_.reset();
  buildList_.reset();
  buildListProblems_ = {};
  templates_.clear();
  assetsByPath_.clear();
  notAssets_.clear();
  assets_.clear();
}

// A failed read still stores a list, so the file is not tried again and its problems are logged
// once.
const BuildList& Resources::buildList() {
  if (!buildList_) {
    auto read = ReadBuildList(contentRoot() / "build.json");
    if (read) {
      buildList_ = std::move(*read);
    } else {
      buildListProblems_ = read.problems();
      for (const auto& line : buildListProblems_.lines()) Log::Error("{}", line);
      buildList_ = BuildList{};
    }
  }
  return *buildList_;
}

// Asks for the list first, because the problems are filled in only by reading it.
const Problems& Resources::buildListProblems() {
  buildList();
  return buildListProblems_;
}

// The context points into the cached build list, so it must not outlive a change of root. The
// first call may read build.json.
ContentContext Resources::content() {
  return ContentContext{&world_.Service<ComponentRegistry>(), &buildList().layers, this};
}

// The path is relative to the content root, not Resources/, and keeps its extension. Scenes are
// not cached here: a second call reads the file again.
Result<SceneBlueprint> Resources::ReadScene(std::string_view scenePath) {
  auto file = ResolveInside(contentRoot(), scenePath, "the content root");
  if (!file) return file.problems();
  return ReadSceneFile(*file, content());
}

std::optional<std::string> Resources::CheckPath(std::string_view resourcePath, Problems& problems) {
  const std::string path = StripExtension(resourcePath);
  if (!IsPathInside(path)) {
    problems.Add("\"" + std::string(resourcePath) + "\" is not a path inside Resources/");
    return std::nullopt;
  }
  // One cache entry per file: "Prefabs/./Bomb" is "Prefabs/Bomb".
  return std::filesystem::path(path).lexically_normal().generic_string();
}

Result<std::filesystem::path> Resources::FileOf(const std::string& resourcePath) {
  return ResolveInside(contentRoot(), "Resources/" + resourcePath + ".json", "the content root");
}

// The outermost load sees a count of 0 and the sixteenth nested one sees 15, so the seventeenth is
// refused. Callers check this after the cache, so an entry already loaded can be used at any
// depth.
std::optional<Problems> Resources::NestedTooDeep(const std::string& resourcePath) const {
  if (nestedLoads_ < kMaxNestedLoads) return std::nullopt;
  return Problems("\"" + resourcePath + "\": templates and data assets nested deeper than " +
                  std::to_string(kMaxNestedLoads) + " levels");
}

template <class Entry>
const Entry* Resources::FindAsCached(const ByPath<Entry>& cache, std::string_view resourcePath) {
  // A cached path is checked and normal already; with ".json" it would name another entry.
  if (HasExtension(resourcePath)) return nullptr;
  const auto it = cache.find(resourcePath);
  return it == cache.end() ? nullptr : &it->second;
}

// A template that names itself, directly or through others, gets the cached handle back before it
// is filled, and so does not recurse without end.
Result<TemplateRef> Resources::LoadTemplate(std::string_view resourcePath) {
  if (const TemplateEntry* cached = FindAsCached(templates_, resourcePath)) {
    if (cached->failure) return *cached->failure;
    return TemplateRef(cached->handle);
  }
  Problems refused;
  auto path = CheckPath(resourcePath, refused);
  if (!path) return refused;
  // Catches other spellings of a cached path, such as "Prefabs/Bomb.json" for "Prefabs/Bomb".
  if (auto it = templates_.find(*path); it != templates_.end()) {
    if (it->second.failure) return *it->second.failure;
    return TemplateRef(it->second.handle);
  }
  // Not cached: the same template may be fine where it is used less deeply.
  if (auto tooDeep = NestedTooDeep(*path)) return *tooDeep;
  // In the cache before reading, so that its own fields may name it.
  auto handle = std::make_shared<Template>(*path);
  templates_[*path] = TemplateEntry{handle, std::nullopt};

  // Replaces the provisional entry, so asking again returns the same problems without reading the
  // file. The key is looked up afresh, since nested loads may have added entries meanwhile.
  auto fail = [&](Problems problems) -> Result<TemplateRef> {
    templates_[*path] = TemplateEntry{nullptr, problems};
    return problems;
  };
  const auto file = FileOf(*path);
  if (!file) return fail(file.problems());
  auto document = ReadJsonFile(*file);
  if (!document) return fail(document.problems());
  if (IsDataAssetDocument(*document)) return fail(Problems(file->string() + ": is a data asset, not a template"));
  // Counts until the function returns, which covers the nested loads made by the reader below.
  const NestedLoad nested(nestedLoads_);
  auto root =
      ReadTemplateDocument(*document, file->string(), std::filesystem::path(*path).filename().string(), content());
  if (!root) return fail(root.problems());
  // Fills the very object cached above, so the entry becomes usable without being replaced.
  handle->Fill(std::move(*root));
  return TemplateRef(handle);
}

Result<DataAsset*> Resources::LoadAsset(std::string_view resourcePath) {
  if (const AssetEntry* cached = FindAsCached(assetsByPath_, resourcePath)) {
    if (cached->failure) return *cached->failure;
    return cached->asset;
  }
  Problems refused;
  auto path = CheckPath(resourcePath, refused);
  if (!path) return refused;
  if (auto it = assetsByPath_.find(*path); it != assetsByPath_.end()) {
    if (it->second.failure) return *it->second.failure;
    return it->second.asset;
  }
  if (auto tooDeep = NestedTooDeep(*path)) return *tooDeep;
  const auto file = FileOf(*path);
  std::error_code error;
  // A missing file is cached but not logged. A path that failed to resolve skips this branch, and
  // LoadAssetFrom logs and caches it.
  if (file && !std::filesystem::exists(*file, error)) {
    // Asking for what is not there is an answer, not a fault.
    Problems missing(file->string() + ": file not found");
    assetsByPath_[*path] = AssetEntry{nullptr, missing};
    return missing;
  }
  return LoadAssetFrom(*path, file ? ReadJsonFile(*file) : Result<Json>(file.problems()));
}

// Takes the document already read, so that LoadAllAssets can inspect a file and load it without a
// second read.
Result<DataAsset*> Resources::LoadAssetFrom(const std::string& path, const Result<Json>& document) {
  const std::string file = (resourcesFolder() / (path + ".json")).string();
  auto fail = [&](const Problems& problems) -> Result<DataAsset*> {
    for (const auto& line : problems.lines()) Log::Error("{}", line);
    assetsByPath_[path] = AssetEntry{nullptr, problems};
    return problems;
  };
  if (!document) return fail(document.problems());
  auto created = CreateDataAsset(*document, file, world_.Service<ComponentRegistry>());
  if (!created) return fail(created.problems());

  // The reference stays valid when the owning pointer moves into assets_, as the object itself
  // does not move.
  DataAsset& asset = **created;
  asset.set_name(std::filesystem::path(path).filename().string());
  asset.set_resourcePath(path);
  // Cached before its fields are read, so that assets may refer to each other.
  assets_.push_back(std::move(*created));
  assetsByPath_[path] = AssetEntry{&asset, std::nullopt};

  const NestedLoad nested(nestedLoads_);
  Problems problems = ReadDataAssetFields(*document, asset, file, content());
  if (!problems.empty()) {
    // Matched by address, not taken from the end, because assets loaded while reading the fields
    // may have been appended after it.
    std::erase_if(assets_, [&](const auto& owned) { return owned.get() == &asset; });
    return fail(problems);
  }
  // Runs once the asset's own fields are read. In a cycle, the asset it refers to may still be
  // halfway through its own.
  asset.OnLoaded();
  return &asset;
}

// Paths are gathered and sorted before loading, so the result does not depend on directory order.
// A folder that does not exist gives an empty list without a log line.
std::vector<DataAsset*> Resources::LoadAllAssets(std::string_view folder) {
  std::vector<DataAsset*> found;
  std::filesystem::path start = resourcesFolder();
  if (!folder.empty()) {
    Problems refused;
    auto checked = CheckPath(folder, refused);
    if (!checked) {
      Log::Error("{}", refused.ToString());
      return found;
    }
    start /= *checked;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(start, error)) return found;

  std::vector<std::string> paths;
  for (auto it = std::filesystem::recursive_directory_iterator(start, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error) || it->path().extension() != ".json") continue;
    // Relative to Resources/, not to the folder asked for, so that the keys match the cache:
    // Key.json found under "Items" becomes "Items/Key".
    auto relative = std::filesystem::relative(it->path(), resourcesFolder(), error);
    if (!error) paths.push_back(StripExtension(relative.generic_string()));
  }
  std::sort(paths.begin(), paths.end());

  for (const auto& path : paths) {
    if (notAssets_.contains(path) || templates_.contains(path)) continue;
    // An asset that failed before is passed over without logging it again.
    if (auto it = assetsByPath_.find(path); it != assetsByPath_.end()) {
      if (it->second.asset) found.push_back(it->second.asset);
      continue;
    }
    const auto file = FileOf(path);
    auto document = file ? ReadJsonFile(*file) : Result<Json>(file.problems());
    // Remembered so that later calls need not read the file again. Only an unreadable file is
    // logged; a readable one that is no data asset is skipped quietly.
    if (!document || !IsDataAssetDocument(*document)) {
      if (!document) Log::Error("{}", document.error());
      notAssets_.insert(path);
      continue;
    }
    auto loaded = LoadAssetFrom(path, document);
    // A failure needs no handling here, since LoadAssetFrom has logged and cached it.
    if (loaded) found.push_back(*loaded);
  }
  return found;
}

}  // namespace lb
