/*
 * Creates a framebuffer with a colour and a depth renderbuffer of one size, which Bind then makes
 * the target of later drawing.
 */
#include "platform/render/OffscreenTarget.h"

#include <algorithm>

#include "platform/render/GlApi.h"

namespace lb {

// Sizes below 1 are raised to 1, so 0 by 720 becomes 1 by 720.
OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      framebuffer_(GlObject::Create(GlKind::Framebuffer)),
      color_(GlObject::Create(GlKind::Renderbuffer)),
      depth_(GlObject::Create(GlKind::Renderbuffer)) {
  glBindRenderbuffer(GL_RENDERBUFFER, color_.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
  // A failed check is only recorded; callers learn of it through complete().
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Framebuffer 0 is bound afterwards, whatever was bound before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id()); }

}  // namespace lb
