/*
 * Keeps a tree of named objects as numbered nodes, each with its parent and children, and turns
 * node numbers into paths and paths into node numbers. Add must see a parent before its children,
 * since the parent's number indexes a node already stored.
 */
#include "platform/data/HierarchyIndex.h"

namespace lb {

int HierarchyIndex::Add(int parent, const std::string& name) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({parent, name, {}});
  if (parent == kSceneLevel)
    tops_.push_back(index);
  else
    nodes_[static_cast<std::size_t>(parent)].children.push_back(index);
  return index;
}

// Needs a real node, not kSceneLevel. The first walk up sums the lengths and the second fills
// names in from the back: "bc" under "a" gives 3 + 2 - 1 = 4 characters, "bc" goes in at 2, then
// "a" at 0.
std::string HierarchyIndex::path(int node) const {
  std::size_t length = 0;
  for (int at = node; at != kSceneLevel; at = nodes_[static_cast<std::size_t>(at)].parent)
    length += nodes_[static_cast<std::size_t>(at)].name.size() + 1;
  std::string path(length - 1, '/');
  std::size_t end = path.size();
  for (int at = node; at != kSceneLevel; at = nodes_[static_cast<std::size_t>(at)].parent) {
    const std::string& name = nodes_[static_cast<std::size_t>(at)].name;
    end -= name.size();
    path.replace(end, name.size(), name);
    if (end > 0) --end;  // over the separator
  }
  return path;
}

int HierarchyIndex::Resolve(int owner, int baseUp, std::string_view path) const {
  int at = owner;
  for (int i = 0; i < baseUp; ++i) {
    // Climbing from a top object reaches the scene level, but one step more is a miss.
    if (at == kSceneLevel) return kMissing;
    at = nodes_[static_cast<std::size_t>(at)].parent;
  }
  if (path == ".") return at;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const auto& candidates = at == kSceneLevel ? tops_ : nodes_[static_cast<std::size_t>(at)].children;
    int next = kMissing;
    // Among siblings of the same name the first one added wins.
    for (int candidate : candidates)
      if (nodes_[static_cast<std::size_t>(candidate)].name == segment) {
        next = candidate;
        break;
      }
    if (next == kMissing) return kMissing;
    at = next;
  }
  return at;
}

}  // namespace lb
