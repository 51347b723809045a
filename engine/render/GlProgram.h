#pragma once
// A linked OpenGL shader program and its uniforms. Needs a current context.
#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

// The window or the graphics driver cannot do what the renderer needs; the message says what.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GlProgram {
public:
    // Throws RenderError with the compiler's log when a stage does not build.
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void Set(const char* name, const Matrix4x4& m) const { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, m.data()); }
    void Set(const char* name, const Color& c) const { glUniform4f(Uniform(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, const Vector3& v) const { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, int value) const { glUniform1i(Uniform(name), value); }
    void SetNormalMatrix(const char* name, const Matrix4x4& model) const;

private:
    GLuint id_ = 0;
};

}  // namespace engine
