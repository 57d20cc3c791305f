#pragma once

// Internal to the navigation module: one Detour tile as the bake packs it and the cache stores it.

#include <memory>
#include <span>

#include <DetourAlloc.h>

namespace lb {

class NavMeshTileData {
 public:
  NavMeshTileData() = default;
  // Takes data allocated with dtAlloc, as dtCreateNavMeshData hands it out.
  NavMeshTileData(unsigned char* data, int size) : data_(data), size_(data ? size : 0) {}
  // Uninitialised room for size bytes; empty when out of memory.
  static NavMeshTileData Allocate(int size) {
    return {static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM)), size};
  }

  bool empty() const { return data_ == nullptr; }
  int size() const { return size_; }
  unsigned char* data() { return data_.get(); }
  std::span<const unsigned char> bytes() const { return {data_.get(), static_cast<std::size_t>(size_)}; }
  // For a dtNavMesh that frees the data itself.
  unsigned char* release() {
    size_ = 0;
    return data_.release();
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { dtFree(p); }
  };
  std::unique_ptr<unsigned char, Free> data_;
  int size_ = 0;
};

}  // namespace lb
