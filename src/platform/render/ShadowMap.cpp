/*
 * Works out the light's view for the shadow pass and owns the depth-only target for it.
 * FitShadowView finds a focus in front of the camera, cuts the casters' box down to the part
 * around it, and fits an orthographic matrix to that part in the light's axes. ShadowMap makes its
 * texture and framebuffer once; Begin leaves them bound, so the caller has to set its own target
 * and viewport again afterwards.
 */
#include "platform/render/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Quat.h"
#include "platform/render/GlApi.h"

namespace lb {

namespace {

constexpr float kMinFocusDistance = 5.0f;  // world units
constexpr float kMaxFocusDistance = 120.0f;
constexpr float kMinRadius = 15.0f;
constexpr float kMaxRadius = 120.0f;

// Each bit of i picks low or high on one axis: i = 5 gives high x, low y, high z.
void Corners(const Bounds& box, Vec3 (&out)[8]) {
  const Vec3 lo = box.min();
  const Vec3 hi = box.max();
  for (int i = 0; i < 8; ++i) out[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
}

}  // namespace

Mat4 FitShadowView(const Bounds& casters, Vec3 viewPosition, Vec3 viewForward, Vec3 lightTravel, int resolution) {
  // The focus is where the view meets the ground under the casters, or a little ahead.
  float distance = 25.0f;
  // From 10 units above the lowest caster, looking with y = -0.5, the ground is 20 units along the
  // ray. Near-level or upward views keep the 25, as the division would give a huge or negative
  // distance.
  if (viewForward.y < -0.05f) distance = (viewPosition.y - casters.min().y) / -viewForward.y;
  distance = std::clamp(distance, kMinFocusDistance, kMaxFocusDistance);
  const Vec3 focus = viewPosition + viewForward * distance;
  const float radius = std::clamp(distance * 1.2f, kMinRadius, kMaxRadius);
  const Vec3 nearLo = Vec3::Max(casters.min(), focus - Vec3::one * radius);
  const Vec3 nearHi = Vec3::Min(casters.max(), focus + Vec3::one * radius);
  Bounds region = casters;  // when the casters are all far from the focus
  // The two boxes miss each other when a low corner passes the high one on some axis; such an
  // inside-out region is not used.
  if (nearLo.x <= nearHi.x && nearLo.y <= nearHi.y && nearLo.z <= nearHi.z) region.SetMinMax(nearLo, nearHi);

  const Mat4 lightView = Mat4::TRS(Vec3::zero, Quat::LookRotation(lightTravel), Vec3::one).inverse();
  Vec3 corners[8];
  Corners(region, corners);
  Vec3 lo = lightView.MultiplyPoint3x4(corners[0]);
  Vec3 hi = lo;
  for (const Vec3& c : corners) {
    const Vec3 p = lightView.MultiplyPoint3x4(c);
    lo = Vec3::Min(lo, p);
    hi = Vec3::Max(hi, p);
  }
  // Depth covers every caster, so ones outside the region still throw their shadow into it.
  Corners(casters, corners);
  float nearZ = lo.z;
  float farZ = hi.z;
  for (const Vec3& c : corners) {
    const float z = lightView.MultiplyPoint3x4(c).z;
    nearZ = std::min(nearZ, z);
    farZ = std::max(farZ, z);
  }
  nearZ -= 1.0f;
  farZ += 1.0f;

  // A span of 40 becomes 40.8, with a texel of about 0.02 at 2048. Rounding the centre down to a
  // whole texel moves the box by less than that, well inside the 0.4 spare on each side. The
  // minimum of 1 keeps a tiny scene from dividing by zero.
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1.0f}) * 1.02f;
  const float texelSize = extent / static_cast<float>(resolution);
  const float centreX = std::floor((lo.x + hi.x) * 0.5f / texelSize) * texelSize;
  const float centreY = std::floor((lo.y + hi.y) * 0.5f / texelSize) * texelSize;

  Mat4 ortho;
  ortho(0, 0) = 2.0f / extent;
  ortho(0, 3) = -2.0f * centreX / extent;
  ortho(1, 1) = 2.0f / extent;
  ortho(1, 3) = -2.0f * centreY / extent;
  ortho(2, 2) = 2.0f / (farZ - nearZ);
  ortho(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
  return ortho * lightView;
}

ShadowMap::ShadowMap()
    : texture_(GlObject::Create(GlKind::Texture)), framebuffer_(GlObject::Create(GlKind::Framebuffer)) {
  glBindTexture(GL_TEXTURE_2D, texture_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kResolution, kResolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_.id(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void ShadowMap::Begin() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glViewport(0, 0, kResolution, kResolution);
  // glClear obeys the depth mask, so a mask left off would keep the last frame's depths.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace lb
