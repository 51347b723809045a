/*
 * Keeps images by address in two layers, a texture pointer in memory and a PNG on disk. Add2Cache
 * fills both, LoadFromDisk refills the first from the second, and ReleaseRAM empties the first.
 * Lookups go through FindImageCache, which loads the entry list before searching it.
 */
#include "kit/files/ImageCatalog.h"

#include "engine/core/Log.h"
#include "kit/files/Hash128.h"
#include "kit/files/KFileIO.h"

namespace kit {

std::shared_ptr<ImageCatalogEntry> ImageCatalog::FindImageCache(const std::string& url) {
    LoadIfNeeded();
    for (const auto& entry : _entries)
        if (entry->hash == url) return entry;
    return nullptr;
}

bool ImageCatalog::Add2Cache(const std::shared_ptr<KTexture>& tex, const std::string& url) {
    if (url.empty()) {
        engine::Debug::LogWarning("url should not be null or empty!");
        return false;
    }
    if (!tex) {
        engine::Debug::LogWarning("tex should not be null or empty!");
        return false;
    }
    if (FindImageCache(url)) return false;
    // Only the file name is hashed; the entry's hash field below holds the address itself, which
    // is what FindImageCache compares.
    const std::string fileName = Hash128Hex(url + tex->name) + ".png";
    if (!KFileIO::SaveImage(fileName, tex.get())) return false;
    auto entry = std::make_shared<ImageCatalogEntry>();
    entry->hash = url;
    entry->localPath = fileName;
    entry->texture = tex;
    return Add(std::move(entry));
}

std::shared_ptr<KTexture> ImageCatalog::LoadFromDisk(const std::string& url) {
    std::shared_ptr<ImageCatalogEntry> entry = FindImageCache(url);
    if (!entry) return nullptr;
    if (entry->texture) return entry->texture;
    std::shared_ptr<KTexture> tex = KFileIO::LoadImage(entry->localPath);
    if (!tex) {
        Remove(url);
        return nullptr;
    }
    entry->texture = tex;
    return tex;
}

void ImageCatalog::ReleaseRAM() {
    if (!_loaded) return;
    // A texture that a caller still holds lives on until that pointer goes too.
    for (const auto& entry : _entries) entry->texture.reset();
}

}  // namespace kit
