#pragma once

// Private to the math sources: glm stays out of every public header.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace lb::detail {

inline glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// glm's constructor takes w first.
inline glm::quat ToGlm(Quat q) { return glm::quat(q.w, q.x, q.y, q.z); }
inline Quat FromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace lb::detail
