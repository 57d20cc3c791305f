#pragma once

#include <memory>
#include <string>

#include "platform/data/Blueprint.h"
#include "platform/data/TemplateRef.h"

namespace lb {

// An object hierarchy read from Resources/<path>.json, ready to be instantiated any number of
// times. Held through TemplateRef; the resources service keeps loaded ones until it is reset.
class Template {
 public:
  explicit Template(std::string resourcePath) : path_(std::move(resourcePath)) {}

  // Resource path without extension ("Prefabs/Cannon").
  const std::string& path() const { return path_; }
  const std::string& name() const { return root_.name; }
  // False only while the template is still being read (a template whose fields name itself).
  bool isReady() const { return ready_; }
  const ObjectSpec& root() const { return root_; }
  // Levels of objects from the root down, the root included.
  int height() const { return height_; }

  void Fill(ObjectSpec root) {
    root_ = std::move(root);
    height_ = root_.Height();
    ready_ = true;
  }

 private:
  std::string path_;
  ObjectSpec root_;
  int height_ = 0;
  bool ready_ = false;
};

}  // namespace lb
