/*
 * Turns a resource path into a GL texture id and remembers the answer. Get looks in the map and
 * falls back to Load, which tries the builtin images, then the files, and hands the pixels to
 * Upload. Id 0 means no texture and is stored like a success, so a failed path is not searched
 * again. The destructor deletes the textures, so the context must still be current then.
 */
#include "engine/render/TextureCache.h"

#include <stb_image.h>

#include <cstring>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/look/ResourcePath.h"

namespace engine {

TextureCache::TextureCache() { white_ = Upload(RgbaImage{1, 1, {255, 255, 255, 255}}, false); }

TextureCache::~TextureCache() {
    for (auto& [path, id] : textures_)
        if (id) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
}

GLuint TextureCache::Upload(const RgbaImage& image, bool smooth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL's default minifying filter expects mipmaps, so both branches set one; a texture without
    // mipmaps would otherwise be incomplete and not sample.
    if (smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

GLuint TextureCache::Get(const std::string& path) {
    if (path.empty()) return 0;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    GLuint id = Load(path);
    textures_.emplace(path, id);
    return id;
}

GLuint TextureCache::Load(const std::string& path) {
    if (auto builtin = BuiltinImage(path)) return Upload(*builtin, true);
    if (std::string problem = CheckResourcePath(path); !problem.empty()) {
        Debug::LogWarning("Renderer: texture '" + path + "': " + problem + "; drawn as plain colour");
        return 0;
    }
    std::filesystem::path file = Resources::Find(path);
    // The path as given wins, then the extensions in this order: with a.png and a.jpg both
    // present, "a" gives the PNG.
    for (const char* extension : {".png", ".jpg", ".jpeg"}) {
        if (!file.empty()) break;
        file = Resources::Find(path + extension);
    }
    if (file.empty()) {
        Debug::LogWarning("Renderer: no image for the texture '" + path + "' under the assets folder; drawn as plain colour");
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; the row size below relies on it.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Debug::LogWarning("Renderer: cannot decode " + file.string() + " (" + stbi_failure_reason() + "); drawn as plain colour");
        return 0;
    }
    // Files store rows top to bottom, GL bottom to top.
    RgbaImage image{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h * 4)};
    const size_t row = static_cast<size_t>(w) * 4;
    // With h = 3, file row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&image.pixels[(h - 1 - y) * row], pixels + y * row, row);
    stbi_image_free(pixels);
    return Upload(image, true);
}

}  // namespace engine
