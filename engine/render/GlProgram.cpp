#include "engine/render/GlProgram.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// The shaders are written in GLSL 3.30; WebGL 2 reads the same bodies as GLSL ES 3.00, which also
// wants default precisions. The source's own #version line is replaced by the one this GL reads.
std::string ForThisGl(const char* source) {
#if defined(__EMSCRIPTEN__)
    const char* header = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    const char* header = "#version 330 core\n";
#endif
    std::string body = source;
    if (body.rfind("#version", 0) == 0) body.erase(0, body.find('\n') == std::string::npos ? body.size() : body.find('\n') + 1);
    return header + body;
}

GLuint Compile(const char* program, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    const std::string text = ForThisGl(source);
    const char* glsl = text.c_str();
    glShaderSource(shader, 1, &glsl, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw RenderError(std::string("the ") + program + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                          " shader does not compile: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // Compile cleans up just its own shader, so a failing fragment stage must release the vertex
    // shader here.
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are merely flagged here; OpenGL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // A constructor that throws gets no destructor call, so the program is deleted by hand.
        glDeleteProgram(id_);
        throw RenderError(std::string("the ") + name + " shaders do not link: " + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

void GlProgram::NormalMatrix(const Matrix4x4& model, float out[9]) {
    // Normals follow the inverse transpose, so a squashed shape keeps its faces lit right.
    // A shape squashed flat has no inverse; its own axes still give usable directions then.
    const Matrix4x4 n = std::fabs(model.determinant()) > 1e-12f ? model.inverse().transpose() : model;
    const float m3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
    std::copy(m3, m3 + 9, out);
}

void GlProgram::SetNormalMatrix(GLint location, const Matrix4x4& model) {
    float m3[9];
    NormalMatrix(model, m3);
    glUniformMatrix3fv(location, 1, GL_FALSE, m3);
}

}  // namespace engine
