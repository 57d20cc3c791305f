/*
 * Creates, moves and deletes GL object names, and keeps a vertex buffer that is refilled through
 * glBufferData. Id 0 stands for "owns nothing": Release returns early on it, and moves leave it
 * behind, so one owner deletes each name. StreamBuffer holds its buffer as such an object and
 * leaves it bound to GL_ARRAY_BUFFER after Upload.
 */
#include "platform/render/GlObject.h"

#include <utility>

#include "platform/render/GlApi.h"

namespace lb {

GlObject GlObject::Create(GlKind kind) {
  GLuint id = 0;
  switch (kind) {
    case GlKind::Buffer: glGenBuffers(1, &id); break;
    case GlKind::VertexArray: glGenVertexArrays(1, &id); break;
    case GlKind::Texture: glGenTextures(1, &id); break;
    case GlKind::Framebuffer: glGenFramebuffers(1, &id); break;
    case GlKind::Renderbuffer: glGenRenderbuffers(1, &id); break;
    case GlKind::Program: id = glCreateProgram(); break;
    case GlKind::Shader: break;  // needs a stage: see Adopt
  }
  return GlObject(kind, id);
}

GlObject::~GlObject() { Release(); }

GlObject::GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(std::exchange(other.id_, 0)) {}

GlObject& GlObject::operator=(GlObject&& other) noexcept {
  if (this != &other) {
    // The name already held is deleted under its own kind before kind_ is overwritten, because
    // kind_ picks the glDelete call.
    Release();
    kind_ = other.kind_;
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void GlObject::Release() {
  if (id_ == 0) return;
  const GLuint id = id_;
  switch (kind_) {
    case GlKind::Buffer: glDeleteBuffers(1, &id); break;
    case GlKind::VertexArray: glDeleteVertexArrays(1, &id); break;
    case GlKind::Texture: glDeleteTextures(1, &id); break;
    case GlKind::Framebuffer: glDeleteFramebuffers(1, &id); break;
    case GlKind::Renderbuffer: glDeleteRenderbuffers(1, &id); break;
    case GlKind::Program: glDeleteProgram(id); break;
    case GlKind::Shader: glDeleteShader(id); break;
  }
  id_ = 0;
}

StreamBuffer::StreamBuffer() : buffer_(GlObject::Create(GlKind::Buffer)) {}

void StreamBuffer::Bind() const { glBindBuffer(GL_ARRAY_BUFFER, buffer_.id()); }

void StreamBuffer::Upload(const void* data, std::size_t bytes) {
  Bind();
  // Half as much again is reserved, so small growth does not raise the size each time: 1000 bytes
  // into an empty buffer gives 1500, 1200 then fits, and 1600 raises it to 2400.
  if (bytes > capacity_) capacity_ = bytes + bytes / 2;
  // Fresh storage each frame, so the GPU may still read last frame's while this one is written.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace lb
