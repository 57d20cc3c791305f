/*
 * Copies the bound framebuffer into a top-down RGBA picture and saves such a picture as a PNG.
 * ReadFramebuffer needs a current GL context; WritePng works from the picture and the file system
 * alone, so it can run later.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include <algorithm>
#include <system_error>

#include "platform/render/GlApi.h"

namespace lb {

PixelImage ReadFramebuffer(int width, int height) {
  PixelImage image;
  image.width = std::max(width, 1);
  image.height = std::max(height, 1);
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  image.rgba.resize(row * static_cast<std::size_t>(image.height));
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  // The window's own framebuffer is read from its back buffer, while a framebuffer object keeps
  // its colour in an attachment.
  glReadBuffer(bound == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL's rows start at the bottom.
  const auto rows = static_cast<std::size_t>(image.height);
  // Swaps rows from both ends inwards: of 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays.
  for (std::size_t y = 0; y < rows / 2; ++y)
    std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>((rows - 1 - y) * row));
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

Status WritePng(const PixelImage& image, const std::filesystem::path& file) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return Problems("no picture to write");
  }
  std::error_code made;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), made);
  // A folder that already exists leaves the code clear, so only a real failure ends here.
  if (made) {
    return Problems("cannot make " + file.parent_path().string() + ": " + made.message());
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    return Problems("cannot write " + file.string());
  }
  return {};
}

}  // namespace lb
