/*
 * Connects the names used in serialised data with the effects types and their member pointers, in
 * one chain of calls per type. The primitive shapes' names come first, then the material asset,
 * then the components. A registered name need not match its member, so renaming a member leaves
 * the data names alone, while changing a string here changes the data format.
 */
#include "platform/effects/EffectsComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/Material.h"
#include "platform/effects/Mesh.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/Renderer.h"

namespace lb {

void RegisterEffectsComponents(ComponentRegistry& registry) {
  registry.RegisterEnum<PrimitiveType>("PrimitiveType", {{"Box", PrimitiveType::Box},
                                                         {"Sphere", PrimitiveType::Sphere},
                                                         {"Capsule", PrimitiveType::Capsule},
                                                         {"Cylinder", PrimitiveType::Cylinder},
                                                         {"Plane", PrimitiveType::Plane},
                                                         {"Quad", PrimitiveType::Quad},
                                                         {"Cone", PrimitiveType::Cone}});
  registry.Register<Material>("Material").Field("color", &Material::color);
  // The name "mesh" stands for the primitive kind, as the mesh itself is built from kind and size
  // on request. The 0 to 1000 pair belongs to the registered field only; code that assigns size
  // directly can still pass a negative one, which Mesh::Primitive copes with.
  registry.Register<MeshFilter>("MeshFilter")
      .Field("mesh", &MeshFilter::primitive)
      .Field("size", &MeshFilter::size, {0, 1000});
  registry.Register<MeshRenderer>("MeshRenderer").Field("material", &Renderer::shared_);
  registry.Register<LineRenderer>("LineRenderer")
      .Field("material", &Renderer::shared_)
      .Field("positions", &LineRenderer::positions_)
      .Field("startWidth", &LineRenderer::startWidth, {0, 100})
      .Field("endWidth", &LineRenderer::endWidth, {0, 100})
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop);
  // Duration and lifetime carry no number pair here. Simulate replaces a duration of zero or less
  // with a tiny cycle, and a particle with no lifetime goes at its first step.
  registry.Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("burstCount", &ParticleSystem::burstCount, {0, 10000})
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize, {0, 100})
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("maxParticles", &ParticleSystem::maxParticles, {0, 10000})
      .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

}  // namespace lb
