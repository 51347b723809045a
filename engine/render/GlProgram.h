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
    // Where a uniform is (-1 when the program has none of that name): look it up once, not per draw.
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    // Set a uniform of the program in use.
    static void Set(GLint location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.data()); }
    static void Set(GLint location, const Color& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }
    static void Set(GLint location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }
    static void Set(GLint location, int value) { glUniform1i(location, value); }
    static void SetNormalMatrix(GLint location, const Matrix4x4& model);
    // The matrix that turns `model`'s normals, column by column.
    static void NormalMatrix(const Matrix4x4& model, float out[9]);

private:
    GLuint id_ = 0;
};

}  // namespace engine
