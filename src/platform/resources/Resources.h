#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/data/BlueprintReader.h"
#include "platform/data/BuildList.h"
#include "platform/data/DataAsset.h"
#include "platform/data/FieldIo.h"
#include "platform/data/Template.h"
#include "platform/lifecycle/World.h"

namespace lb {

class ComponentRegistry;

// The game's content: the content root, the build list, and the templates and data assets under
// <root>/Resources/ found by resource path ("Prefabs/Bomb" is Resources/Prefabs/Bomb.json).
// Everything loaded is cached and lives until the service is reset with its world.
class Resources final : public WorldService, public AssetSource {
 public:
  explicit Resources(World& world) : world_(world) {}
  ~Resources() override;
  static Resources& Current() { return World::Current().Service<Resources>(); }

  // The root set here (the program's --assets option, or a test's fixtures), else $LB_ASSETS,
  // else "assets" beside the executable, else "assets" in the current folder.
  const std::filesystem::path& contentRoot();
  // Forgets everything loaded from the previous root.
  void SetContentRoot(std::filesystem::path root);
  std::filesystem::path resourcesFolder() { return contentRoot() / "Resources"; }

  // <root>/build.json, read once. When it cannot be read its problems are logged and the list
  // is empty, with the single layer "Default".
  const BuildList& buildList();
  const Problems& buildListProblems();

  // Templates used inside templates, and assets named by assets, go at most this deep: reading
  // one recurses into the next.
  static constexpr int kMaxNestedLoads = 16;

  Result<TemplateRef> LoadTemplate(std::string_view resourcePath) override;
  Result<DataAsset*> LoadAsset(std::string_view resourcePath) override;

  // The asset at the path if it is a T; null otherwise (a broken file is logged).
  template <class T>
  T* Load(std::string_view resourcePath) {
    auto loaded = LoadAsset(resourcePath);
    return loaded ? dynamic_cast<T*>(*loaded) : nullptr;
  }
  // Every data asset of class T under a folder of Resources/ (empty: all of it), in path order.
  template <class T>
  void LoadAll(std::string_view folder, std::vector<T*>& out) {
    for (DataAsset* asset : LoadAllAssets(folder))
      if (auto* typed = dynamic_cast<T*>(asset)) out.push_back(typed);
  }
  // The data assets of class T loaded so far, in load order.
  template <class T>
  void FindObjectsOfTypeAll(std::vector<T*>& out) const {
    for (const auto& asset : assets_)
      if (auto* typed = dynamic_cast<T*>(asset.get())) out.push_back(typed);
  }

  // What the readers need to read this content.
  ContentContext content();
  // A scene file by its path under the root ("scenes/Level0.json"), fully checked.
  Result<SceneBlueprint> ReadScene(std::string_view scenePath);

 private:
  struct TemplateEntry {
    std::shared_ptr<Template> handle;  // while loading and once loaded
    std::optional<Problems> failure;
  };
  struct AssetEntry {
    DataAsset* asset = nullptr;  // owned by assets_
    std::optional<Problems> failure;
  };

  std::vector<DataAsset*> LoadAllAssets(std::string_view folder);
  Result<DataAsset*> LoadAssetFrom(const std::string& path, const Result<Json>& document);
  std::optional<std::string> CheckPath(std::string_view resourcePath, Problems& problems);
  // The file of a checked resource path, refused when a symlink leads it out of the content root.
  Result<std::filesystem::path> FileOf(const std::string& resourcePath);
  std::optional<Problems> NestedTooDeep(const std::string& resourcePath) const;

  // Counts the files being read inside one another while one is read.
  class NestedLoad {
   public:
    explicit NestedLoad(int& depth) : depth_(depth) { ++depth_; }
    NestedLoad(const NestedLoad&) = delete;
    NestedLoad& operator=(const NestedLoad&) = delete;
    ~NestedLoad() { --depth_; }

   private:
    int& depth_;
  };

  World& world_;
  int nestedLoads_ = 0;  // templates and assets being read right now
  std::optional<std::filesystem::path> explicitRoot_;
  std::optional<std::filesystem::path> root_;
  std::optional<BuildList> buildList_;
  Problems buildListProblems_;
  // Looked up by string_view too, so that a path asked for again costs no copy.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
  };
  template <class Entry>
  using ByPath = std::unordered_map<std::string, Entry, PathHash, std::equal_to<>>;

  // The entry of a path written exactly as it is cached, without checking it again; null
  // otherwise (the caller then checks and normalises it).
  template <class Entry>
  static const Entry* FindAsCached(const ByPath<Entry>& cache, std::string_view resourcePath);

  ByPath<TemplateEntry> templates_;
  ByPath<AssetEntry> assetsByPath_;
  std::unordered_set<std::string> notAssets_;       // files LoadAll found to be templates or broken
  std::vector<std::unique_ptr<DataAsset>> assets_;  // in load order
};

}  // namespace lb
