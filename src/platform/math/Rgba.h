#pragma once

namespace lb {

// A colour of four float channels, each nominally in [0, 1]; a is opacity.
struct Rgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static const Rgba white;
  static const Rgba black;
  static const Rgba red;
  static const Rgba green;
  static const Rgba blue;
  static const Rgba clear;  // transparent black
  static const Rgba yellow;
  static const Rgba gray;
  static const Rgba magenta;
  static const Rgba cyan;

  // t is clamped to [0, 1].
  static Rgba Lerp(Rgba from, Rgba to, float t);
  static constexpr Rgba LerpUnclamped(Rgba from, Rgba to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
};

inline constexpr Rgba Rgba::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Rgba Rgba::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Rgba Rgba::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Rgba Rgba::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Rgba Rgba::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Rgba Rgba::clear{0.0f, 0.0f, 0.0f, 0.0f};
// The familiar warm palette yellow, so colours chosen by name look as designed.
inline constexpr Rgba Rgba::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Rgba Rgba::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Rgba Rgba::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Rgba Rgba::cyan{0.0f, 1.0f, 1.0f, 1.0f};

constexpr Rgba operator+(Rgba x, Rgba y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Rgba operator-(Rgba x, Rgba y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Channel-wise product, as when tinting.
constexpr Rgba operator*(Rgba x, Rgba y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Rgba operator*(Rgba c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Rgba operator*(float s, Rgba c) { return c * s; }

// Equal when the squared distance over the four channels is below 1e-10.
constexpr bool operator==(Rgba x, Rgba y) {
  const Rgba d = x - y;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

}  // namespace lb
