#pragma once

#include <string>
#include <string_view>

#include "platform/log/Problems.h"
#include "platform/render/GlObject.h"

namespace lb {

struct Mat4;

// Which GLSL the context takes. Shader bodies are written in the subset both understand and
// carry no #version line: it is put in front when they are compiled.
enum class GlslDialect { Desktop330, Es300 };

std::string ShaderSource(std::string_view body, GlslDialect dialect);

class ShaderProgram {
 public:
  // The compiler's or linker's log instead when it does not build.
  static Result<ShaderProgram> Build(std::string_view vertexBody, std::string_view fragmentBody, GlslDialect dialect);

  bool valid() const { return static_cast<bool>(program_); }
  void Use() const;
  // -1 when the program has no such active uniform.
  int Uniform(const char* name) const;

 private:
  GlObject program_;
};

// Uniform setters for the program in use.
void SetUniform(int location, const Mat4& matrix);
void SetUniform(int location, float x, float y, float z);
void SetUniform(int location, float x, float y, float z, float w);
void SetUniform(int location, float value);
void SetUniform(int location, int value);

}  // namespace lb
