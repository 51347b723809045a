#pragma once
// Which remote image addresses are saved on disk: each entry maps an address (its hash) to a PNG file
// under the persistent root, "image_catalog.json", read on first use.
#include <memory>
#include <string>

#include "kit/files/KFileCatalog.h"
#include "kit/files/KTexture.h"

namespace kit {

struct ImageCatalogEntry : KCatalogEntry {
    std::shared_ptr<KTexture> texture;  // the image in memory; never saved
    const std::string& url() const { return hash; }
    void SetUrl(const std::string& value) { hash = value; }
};

class ImageCatalog : public KFileCatalogT<ImageCatalogEntry> {
public:
    static constexpr const char* FILE_NAME = "image_catalog.json";
    ImageCatalog() : KFileCatalogT(FILE_NAME, false) {}

    // Saves the image as a PNG named by a 128-bit hash of the address and the image's name, and
    // catalogues it; false for an empty address, a missing image, an address already catalogued or a
    // failed save.
    bool Add2Cache(const std::shared_ptr<KTexture>& tex, const std::string& url);
    // The image of a catalogued address: from memory, else from its file. A file that can not be read
    // drops the entry (the address will be downloaded again).
    std::shared_ptr<KTexture> LoadFromDisk(const std::string& url);
    // Drops every image held in memory; the files stay.
    void ReleaseRAM();

private:
    std::shared_ptr<ImageCatalogEntry> FindImageCache(const std::string& url);
};

}  // namespace kit
