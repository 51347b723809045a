#pragma once
// Textures by resource path, loaded once from the assets folder (PNG or JPEG, with or without the
// extension in the path) or made for the builtin names (BuiltinImages.h). A path that cannot be loaded
// is reported once and then drawn as plain colour. Needs a current context.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/render/BuiltinImages.h"

namespace engine {

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for the path, or 0 when there is none (empty path, or it failed).
    GLuint Get(const std::string& path);
    // A one-pixel white texture: plain colour through the same shader.
    GLuint white() const { return white_; }

    static GLuint Upload(const RgbaImage& image, bool smooth);

private:
    GLuint Load(const std::string& path);
    std::unordered_map<std::string, GLuint> textures_;
    GLuint white_ = 0;
};

}  // namespace engine
