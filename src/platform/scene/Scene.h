#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneHost.h"

namespace lb {

// A loaded collection of game objects. The world owns scenes; a scene owns its objects.
class Scene {
 public:
  // The host must outlive the scene (the world owns both roles).
  Scene(SceneHost& host, int handle, std::string name, std::string path, int buildIndex)
      : host_(&host), handle_(handle), name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  int handle() const { return handle_; }  // unique for the run
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }  // -1 when not in the build list
  SceneHost& host() const { return *host_; }
  bool isLoaded() const { return loaded_; }

  // Objects without a parent, in creation order.
  void GetRootGameObjects(std::vector<GameObject*>& out) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::size_t rootCount() const;

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;

  GameObject& Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject& object);
  void RemoveDestroyed();

  SceneHost* host_;
  int handle_;
  std::string name_;
  std::string path_;
  int buildIndex_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every object, children included
};

}  // namespace lb
