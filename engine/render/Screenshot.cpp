/*
 * An OffscreenTarget owns a framebuffer with colour and depth storage, ReadPixels copies from
 * whichever framebuffer is bound, and WritePng turns that copy into a file. The constructor leaves
 * framebuffer 0 bound, so Bind has to come before both the drawing and the read. Rows stay in GL's
 * bottom-up order until WritePng reverses them.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <string>
#include <vector>

#include "engine/render/GlProgram.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // One renderbuffer holds depth and stencil together, hence the combined attachment point.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A constructor that throws gets no destructor call, so the three objects must be released
        // here.
        glDeleteRenderbuffers(1, &depth_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteFramebuffers(1, &framebuffer_);
        throw RenderError("cannot make an offscreen picture of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels (framebuffer status " + std::to_string(status) + ")");
    }
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

RgbaImage ReadPixels(int width, int height) {
    RgbaImage image{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 4)};
    // Rows are packed without padding, as the vector's size assumes. The setting stays in force
    // for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

void WritePng(const RgbaImage& image, const std::filesystem::path& file) {
    const size_t w = static_cast<size_t>(image.width), h = static_cast<size_t>(image.height);
    // The loops below index by width and height alone, so the buffer must hold exactly four bytes
    // per pixel.
    if (w == 0 || h == 0 || image.pixels.size() != w * h * 4) throw RenderError("no picture to write to " + file.string());
    std::vector<unsigned char> rgb(w * h * 3);
    for (size_t y = 0; y < h; ++y) {
        // With h = 3, output row 0 is read from source row 2.
        const unsigned char* from = &image.pixels[(h - 1 - y) * w * 4];
        unsigned char* to = &rgb[y * w * 3];
        for (size_t x = 0; x < w; ++x) {
            to[x * 3 + 0] = from[x * 4 + 0];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    // The last argument is the length of a row in bytes; a zero result means failure.
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 3, rgb.data(), image.width * 3))
        throw RenderError("cannot write the picture to " + file.string());
}

}  // namespace engine
