#pragma once

#include <cstddef>
#include <cstdint>

namespace lb {

enum class GlKind : std::uint8_t { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Shader };

// One GL object name, deleted with its owner. The GL context must still be current then, so
// whoever owns GL objects is destroyed before the window that owns the context.
class GlObject {
 public:
  GlObject() = default;
  // A fresh name of the kind (glGen* / glCreateProgram); shaders go through Adopt.
  static GlObject Create(GlKind kind);
  static GlObject Adopt(GlKind kind, unsigned id) { return GlObject(kind, id); }
  ~GlObject();
  GlObject(GlObject&& other) noexcept;
  GlObject& operator=(GlObject&& other) noexcept;
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;

  unsigned id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  GlObject(GlKind kind, unsigned id) : kind_(kind), id_(id) {}
  void Release();

  GlKind kind_ = GlKind::Buffer;
  unsigned id_ = 0;
};

// A vertex buffer refilled every frame. It grows to the largest upload seen and keeps that size,
// so steady frames allocate nothing.
class StreamBuffer {
 public:
  StreamBuffer();
  // Binds the buffer to GL_ARRAY_BUFFER and replaces its contents.
  void Upload(const void* data, std::size_t bytes);
  void Bind() const;
  unsigned id() const { return buffer_.id(); }

 private:
  GlObject buffer_;
  std::size_t capacity_ = 0;  // bytes
};

}  // namespace lb
