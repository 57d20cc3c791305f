#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Problems.h"

namespace lb {

// Pixels in rows from the top, four bytes each (red, green, blue, alpha).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
};

// Reads the bound framebuffer's colour (the back buffer of a window), fully opaque.
PixelImage ReadFramebuffer(int width, int height);

// Writes a PNG, making the folders it needs; the reason when it cannot.
Status WritePng(const PixelImage& image, const std::filesystem::path& file);

}  // namespace lb
