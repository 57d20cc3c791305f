/*
 * Builds GL programs from a vertex and a fragment body and sets their uniforms. Build puts the
 * dialect's header on each body, compiles both, links them and hands back either a ready program
 * or the driver's log. After that, callers look up locations with Uniform, call Use, and only then
 * SetUniform, which acts on whichever program is in use.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/math/Mat4.h"
#include "platform/render/GlApi.h"

namespace lb {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

Result<GlObject> Compile(GLenum stage, std::string_view body, GlslDialect dialect) {
  GlObject shader = GlObject::Adopt(GlKind::Shader, glCreateShader(stage));
  const std::string source = ShaderSource(body, dialect);
  const char* text = source.c_str();
  glShaderSource(shader.id(), 1, &text, nullptr);
  glCompileShader(shader.id());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    return Problems(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                    " shader: " + InfoLog(shader.id(), false));
  }
  return shader;
}

}  // namespace

// The #version line has to come first. ES gives fragment shaders no default precision for floats
// or shadow samplers, hence the extra lines. They shift the line numbers in a log: the body's
// first line is 2 on desktop and 5 on ES.
std::string ShaderSource(std::string_view body, GlslDialect dialect) {
  std::string source = dialect == GlslDialect::Desktop330
                           ? "#version 330 core\n"
                           : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             "precision highp sampler2DShadow;\n";
  source.append(body);
  return source;
}

Result<ShaderProgram> ShaderProgram::Build(std::string_view vertexBody, std::string_view fragmentBody,
                                           GlslDialect dialect) {
  Result<GlObject> vertex = Compile(GL_VERTEX_SHADER, vertexBody, dialect);
  if (!vertex) return vertex.problems();
  Result<GlObject> fragment = Compile(GL_FRAGMENT_SHADER, fragmentBody, dialect);
  if (!fragment) return fragment.problems();
  GlObject program = GlObject::Create(GlKind::Program);
  glAttachShader(program.id(), vertex->id());
  glAttachShader(program.id(), fragment->id());
  glLinkProgram(program.id());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    return Problems("shader link: " + InfoLog(program.id(), true));
  }
  // GL keeps a deleted shader alive while it is attached, so detaching lets both go once they are
  // deleted.
  glDetachShader(program.id(), vertex->id());
  glDetachShader(program.id(), fragment->id());
  ShaderProgram result;
  result.program_ = std::move(program);
  return result;
}

void ShaderProgram::Use() const { glUseProgram(program_.id()); }

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }

// GL_FALSE means no transposing, so m has to hold the matrix column by column.
void SetUniform(int location, const Mat4& matrix) { glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m.data()); }
void SetUniform(int location, float x, float y, float z) { glUniform3f(location, x, y, z); }
void SetUniform(int location, float x, float y, float z, float w) { glUniform4f(location, x, y, z, w); }
void SetUniform(int location, float value) { glUniform1f(location, value); }
// Samplers need this overload too. A bare 0 also picks it, and GL rejects an integer call on a
// float uniform.
void SetUniform(int location, int value) { glUniform1i(location, value); }

}  // namespace lb
