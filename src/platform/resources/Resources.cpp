#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/data/AssetReader.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/log/Log.h"

namespace lb {
namespace {

std::filesystem::path DefaultContentRoot() {
  if (const char* fromEnvironment = std::getenv("LB_ASSETS"); fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto beside = executable.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, error)) return beside;
  }
  const auto here = std::filesystem::current_path(error) / "assets";
#ifdef LB_SOURCE_ASSETS
  // A program run from its build folder finds the content of the tree it was built from.
  if (!std::filesystem::is_directory(here, error)) return LB_SOURCE_ASSETS;
#endif
  return here;
}

std::string StripExtension(std::string_view path) {
  constexpr std::string_view kExtension = ".json";
  if (path.size() > kExtension.size() && path.substr(path.size() - kExtension.size()) == kExtension)
    path.remove_suffix(kExtension.size());
  return std::string(path);
}

}  // namespace

Resources::~Resources() = default;

const std::filesystem::path& Resources::contentRoot() {
  if (!root_) root_ = explicitRoot_ ? *explicitRoot_ : DefaultContentRoot();
  return *root_;
}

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

const Problems& Resources::buildListProblems() {
  buildList();
  return buildListProblems_;
}

ContentContext Resources::content() {
  return ContentContext{&world_.Service<ComponentRegistry>(), &buildList().layers, this};
}

Result<SceneBlueprint> Resources::ReadScene(std::string_view scenePath) {
  return ReadSceneFile(contentRoot() / std::string(scenePath), content());
}

std::optional<std::string> Resources::CheckPath(std::string_view resourcePath, Problems& problems) {
  std::string path = StripExtension(resourcePath);
  const std::filesystem::path asPath(path);
  const bool escapes = std::any_of(asPath.begin(), asPath.end(), [](const auto& part) { return part == ".."; });
  if (path.empty() || asPath.is_absolute() || escapes) {
    problems.Add("\"" + std::string(resourcePath) + "\" is not a path inside Resources/");
    return std::nullopt;
  }
  return path;
}

Result<TemplateRef> Resources::LoadTemplate(std::string_view resourcePath) {
  Problems refused;
  auto path = CheckPath(resourcePath, refused);
  if (!path) return refused;
  if (auto it = templates_.find(*path); it != templates_.end()) {
    if (it->second.failure) return *it->second.failure;
    return TemplateRef(it->second.handle);
  }
  // In the cache before reading, so that its own fields may name it.
  auto handle = std::make_shared<Template>(*path);
  templates_[*path] = TemplateEntry{handle, std::nullopt};

  const auto file = FileOf(*path);
  auto fail = [&](Problems problems) -> Result<TemplateRef> {
    templates_[*path] = TemplateEntry{nullptr, problems};
    return problems;
  };
  auto document = ReadJsonFile(file);
  if (!document) return fail(document.problems());
  if (IsDataAssetDocument(*document)) return fail(Problems(file.string() + ": is a data asset, not a template"));
  auto root = ReadTemplateDocument(*document, file.string(), std::filesystem::path(*path).filename().string(), content());
  if (!root) return fail(root.problems());
  handle->Fill(std::move(*root));
  return TemplateRef(handle);
}

Result<DataAsset*> Resources::LoadAsset(std::string_view resourcePath) {
  Problems refused;
  auto path = CheckPath(resourcePath, refused);
  if (!path) return refused;
  if (auto it = assetsByPath_.find(*path); it != assetsByPath_.end()) {
    if (it->second.failure) return *it->second.failure;
    return it->second.asset;
  }
  const auto file = FileOf(*path);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    // Asking for what is not there is an answer, not a fault.
    Problems missing(file.string() + ": file not found");
    assetsByPath_[*path] = AssetEntry{nullptr, missing};
    return missing;
  }
  return LoadAssetFrom(*path, ReadJsonFile(file));
}

Result<DataAsset*> Resources::LoadAssetFrom(const std::string& path, const Result<Json>& document) {
  const std::string file = FileOf(path).string();
  auto fail = [&](const Problems& problems) -> Result<DataAsset*> {
    for (const auto& line : problems.lines()) Log::Error("{}", line);
    assetsByPath_[path] = AssetEntry{nullptr, problems};
    return problems;
  };
  if (!document) return fail(document.problems());
  auto created = CreateDataAsset(*document, file, world_.Service<ComponentRegistry>());
  if (!created) return fail(created.problems());

  DataAsset& asset = **created;
  asset.set_name(std::filesystem::path(path).filename().string());
  asset.set_resourcePath(path);
  // Cached before its fields are read, so that assets may refer to each other.
  assets_.push_back(std::move(*created));
  assetsByPath_[path] = AssetEntry{&asset, std::nullopt};

  Problems problems = ReadDataAssetFields(*document, asset, file, content());
  if (!problems.empty()) {
    std::erase_if(assets_, [&](const auto& owned) { return owned.get() == &asset; });
    return fail(problems);
  }
  asset.OnLoaded();
  return &asset;
}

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
    auto relative = std::filesystem::relative(it->path(), resourcesFolder(), error);
    if (!error) paths.push_back(StripExtension(relative.generic_string()));
  }
  std::sort(paths.begin(), paths.end());

  for (const auto& path : paths) {
    if (notAssets_.contains(path) || templates_.contains(path)) continue;
    if (auto it = assetsByPath_.find(path); it != assetsByPath_.end()) {
      if (it->second.asset) found.push_back(it->second.asset);
      continue;
    }
    auto document = ReadJsonFile(FileOf(path));
    if (!document || !IsDataAssetDocument(*document)) {
      if (!document) Log::Error("{}", document.error());
      notAssets_.insert(path);
      continue;
    }
    auto loaded = LoadAssetFrom(path, document);
    if (loaded) found.push_back(*loaded);
  }
  return found;
}

}  // namespace lb
