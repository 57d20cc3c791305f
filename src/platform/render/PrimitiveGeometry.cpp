#include "platform/render/PrimitiveGeometry.h"

#include <cmath>
#include <utility>

#include "platform/math/Mathf.h"

namespace lb {

namespace {

constexpr int kSegments = 20;  // around the y axis
constexpr int kHalfRings = 5;  // pole to equator of a sphere or capsule cap

// One ring of a lathed shape: its radius, height and the normal in the (radial, y) plane.
struct ProfilePoint {
  float radius;
  float y;
  float normalRadial;
  float normalY;
};

class GeometryBuilder {
 public:
  explicit GeometryBuilder(MeshGeometry& out) : out_(out) {}

  std::uint16_t Vertex(Vec3 position, Vec3 normal) {
    out_.vertices.push_back({position, normal});
    return static_cast<std::uint16_t>(out_.vertices.size() - 1);
  }

  // Keeps the winding rule whatever order the caller gave; slivers at poles are left out.
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const auto& v = out_.vertices;
    const Vec3 cross = Vec3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (cross.sqrMagnitude() < 1e-12f) return;
    const Vec3 normal = v[a].normal + v[b].normal + v[c].normal;
    if (Vec3::Dot(cross, normal) > 0) std::swap(b, c);
    out_.indices.insert(out_.indices.end(), {a, b, c});
  }

  void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // Turns the profile about the y axis; neighbouring profile points make one band.
  void Lathe(const std::vector<ProfilePoint>& profile) {
    const auto first = static_cast<std::uint16_t>(out_.vertices.size());
    for (const ProfilePoint& p : profile) {
      for (int s = 0; s <= kSegments; ++s) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
        const float cx = std::cos(angle);
        const float cz = std::sin(angle);
        Vertex({p.radius * cx, p.y, p.radius * cz},
               Vec3{p.normalRadial * cx, p.normalY, p.normalRadial * cz}.normalized());
      }
    }
    const int stride = kSegments + 1;
    for (std::size_t ring = 0; ring + 1 < profile.size(); ++ring)
      for (std::size_t s = 0; s < kSegments; ++s) {
        auto at = [&](std::size_t r, std::size_t k) { return static_cast<std::uint16_t>(first + r * stride + k); };
        Quad(at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s + 1));
      }
  }

  void Disc(float y, float radius, float normalY) {
    const std::uint16_t centre = Vertex({0, y, 0}, {0, normalY, 0});
    const auto rim = static_cast<std::uint16_t>(out_.vertices.size());
    for (int s = 0; s <= kSegments; ++s) {
      const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
      Vertex({radius * std::cos(angle), y, radius * std::sin(angle)}, {0, normalY, 0});
    }
    for (int s = 0; s < kSegments; ++s)
      Triangle(centre, static_cast<std::uint16_t>(rim + s), static_cast<std::uint16_t>(rim + s + 1));
  }

  // A flat rectangle through centre spanned by u and v.
  void Face(Vec3 centre, Vec3 u, Vec3 v, Vec3 normal) {
    Quad(Vertex(centre - u - v, normal), Vertex(centre + u - v, normal), Vertex(centre + u + v, normal),
         Vertex(centre - u + v, normal));
  }

 private:
  MeshGeometry& out_;
};

// Rings from the top pole down to the equator of a hemisphere of radius 0.5 lifted by y0, or
// from the equator down to the bottom pole.
void AppendHemisphere(std::vector<ProfilePoint>& profile, float y0, bool upper) {
  for (int i = 0; i <= kHalfRings; ++i) {
    const float t = static_cast<float>(i) / kHalfRings;
    const float latitude = (upper ? t : 1.0f + t) * Mathf::PI * 0.5f;  // from the +y axis
    const float s = std::sin(latitude);
    const float c = std::cos(latitude);
    profile.push_back({0.5f * s, y0 + 0.5f * c, s, c});
  }
}

void BuildBox(GeometryBuilder& b) {
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n{};
      Vec3 u{};
      Vec3 v{};
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
      (axis == 0 ? u.y : axis == 1 ? u.z : u.x) = 0.5f;
      (axis == 0 ? v.z : axis == 1 ? v.x : v.y) = 0.5f;
      b.Face(n * 0.5f, u, v, n);
    }
}

}  // namespace

MeshGeometry BuildPrimitiveGeometry(PrimitiveType primitive) {
  MeshGeometry geometry;
  GeometryBuilder b(geometry);
  std::vector<ProfilePoint> profile;
  switch (primitive) {
    case PrimitiveType::Box: BuildBox(b); break;
    case PrimitiveType::Sphere:
      AppendHemisphere(profile, 0.0f, true);
      profile.pop_back();  // the equator ring is shared
      AppendHemisphere(profile, 0.0f, false);
      b.Lathe(profile);
      break;
    case PrimitiveType::Capsule:
      AppendHemisphere(profile, 0.5f, true);
      AppendHemisphere(profile, -0.5f, false);
      b.Lathe(profile);
      break;
    case PrimitiveType::Cylinder:
      b.Lathe({{0.5f, 1.0f, 1.0f, 0.0f}, {0.5f, -1.0f, 1.0f, 0.0f}});
      b.Disc(1.0f, 0.5f, 1.0f);
      b.Disc(-1.0f, 0.5f, -1.0f);
      break;
    case PrimitiveType::Cone:
      // The tip ring collapses to a point; its sliver triangles are left out.
      b.Lathe({{0.0f, 0.5f, 1.0f, 0.5f}, {0.5f, -0.5f, 1.0f, 0.5f}});
      b.Disc(-0.5f, 0.5f, -1.0f);
      break;
    case PrimitiveType::Plane:
      b.Face(Vec3::zero, {5, 0, 0}, {0, 0, 5}, Vec3::up);
      geometry.twoSided = true;
      break;
    case PrimitiveType::Quad:
      b.Face(Vec3::zero, {0.5f, 0, 0}, {0, 0.5f, 0}, Vec3::back);
      geometry.twoSided = true;
      break;
  }
  return geometry;
}

}  // namespace lb
