#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lb {

// Names and parents of the objects of one file being checked or built, numbered in creation
// order, so that references by path resolve the same way before and after building.
class HierarchyIndex {
 public:
  static constexpr int kMissing = -1;
  static constexpr int kSceneLevel = -2;  // above a scene's roots: names no object

  // `parent` is kSceneLevel for a top object. Returns the new node's number.
  int Add(int parent, const std::string& name);
  // "a/b/c": made when asked, since only messages need it.
  std::string path(int node) const;
  std::size_t size() const { return nodes_.size(); }

  // The node that `path` names, starting `baseUp` levels above `owner`.
  int Resolve(int owner, int baseUp, std::string_view path) const;

 private:
  struct Node {
    int parent;
    std::string name;
    std::vector<int> children;
  };
  std::vector<Node> nodes_;
  std::vector<int> tops_;
};

}  // namespace lb
