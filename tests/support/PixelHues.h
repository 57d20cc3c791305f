#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/Screenshot.h"

// Reading colours off rendered pictures.
namespace lb::testing {

// Hue (degrees), saturation and value of one pixel.
struct Hsv {
  float hue = 0;
  float saturation = 0;
  float value = 0;
};

inline Hsv ToHsv(const std::uint8_t* rgb) {
  const float r = rgb[0] / 255.0f;
  const float g = rgb[1] / 255.0f;
  const float b = rgb[2] / 255.0f;
  const float hi = std::max({r, g, b});
  const float lo = std::min({r, g, b});
  const float range = hi - lo;
  Hsv hsv{0, hi > 0 ? range / hi : 0, hi};
  if (range <= 0) return hsv;
  if (hi == r)
    hsv.hue = 60.0f * std::fmod((g - b) / range + 6.0f, 6.0f);
  else if (hi == g)
    hsv.hue = 60.0f * ((b - r) / range + 2.0f);
  else
    hsv.hue = 60.0f * ((r - g) / range + 4.0f);
  return hsv;
}

inline float HueDistance(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// A strong colour (not grey, not dark) near the hue, in degrees.
inline bool NearHue(const std::uint8_t* rgb, float hue, float tolerance) {
  const Hsv p = ToHsv(rgb);
  return p.saturation > 0.35f && p.value > 0.2f && HueDistance(p.hue, hue) <= tolerance;
}

// Pixels of a strong colour near a hue, inside a region (top-down rows) of the image.
inline int CountHue(const PixelImage& image, float hue, float tolerance, int x0 = 0, int y0 = 0, int x1 = -1,
                    int y1 = -1) {
  if (x1 < 0) x1 = image.width;
  if (y1 < 0) y1 = image.height;
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
      if (NearHue(image.at(x, y), hue, tolerance)) ++count;
  return count;
}

}  // namespace lb::testing
