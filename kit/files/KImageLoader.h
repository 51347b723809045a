#pragma once
// Loads an image by address: from memory, else from the disk cache (ImageCatalog), else by downloading
// it on a routine of KSystem that checks the request once a second of scaled time. Every caller waiting
// for the same address is called once when it arrives; a failed download calls nobody (a warning
// "LoadImageRoutine error: ...") and a later Load tries again.
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "kit/files/ImageCatalog.h"
#include "kit/files/KTexture.h"
#include "kit/update/Callable.h"

namespace kit {

class KImageLoader {
public:
    using Callback = Callable<void(std::shared_ptr<KTexture>)>;

    struct LoaderItem {
        std::string url;
        std::vector<Callback> onComplete;
    };

    static void Load(const std::string& url, const Callback& onComplete = {});

    static ImageCatalog& catalog();
    static bool IsLoading(const std::string& url);
    static std::shared_ptr<KTexture> Loaded(const std::string& url);
    // Forgets the images held in memory (the disk cache stays); for tools and tests.
    static void ReleaseLoaded();
    // Forgets the images in memory, the downloads waited for and the catalog read so far (it is read
    // again on next use); for hosts and tests starting over, e.g. after KFileIO::SetRoots.
    static void Clear();

    static constexpr float POLL_SECONDS = 1.0f;

private:
    static engine::Routine LoadImageRoutine(std::shared_ptr<LoaderItem> item);
};

}  // namespace kit
