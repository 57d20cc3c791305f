#pragma once

#include "platform/render/GlObject.h"

namespace lb {

// A colour and depth framebuffer of a fixed size, for drawing without showing: tests,
// benchmarks, screenshots at a chosen size.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  void Bind() const;
  bool complete() const { return complete_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  GlObject framebuffer_;
  GlObject color_;
  GlObject depth_;
  bool complete_ = false;
};

}  // namespace lb
