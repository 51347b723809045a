/*
 * Serves images by address from a process-wide state that holds the disk catalog, the loaded
 * textures and the downloads under way. Load tries memory first, then joins a running download,
 * then asks the catalog, and only then starts LoadImageRoutine. The routine polls its request, and
 * on success stores the texture in memory and in the catalog before it calls the waiting
 * callbacks. Callbacks can therefore run inside Load itself, when the image is at hand, or later
 * from the routine.
 */
#include "kit/files/KImageLoader.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "kit/files/ImageDownload.h"
#include "kit/update/Guard.h"
#include "kit/update/KSystem.h"

namespace kit {

namespace {

// Never destroyed: the catalog may still be asked for while the process exits.
struct State {
    ImageCatalog catalog;
    std::map<std::string, std::shared_ptr<KTexture>> loadedMap;
    std::map<std::string, std::shared_ptr<KImageLoader::LoaderItem>> loadingMap;
};

// Returns a reference to the pointer so that Clear can put a new state in place; other code should
// fetch it through S() each time rather than keep a reference across a Clear.
State*& StatePointer() {
    static State* state = new State();
    return state;
}
State& S() { return *StatePointer(); }

void Deliver(const KImageLoader::Callback& callback, const std::shared_ptr<KTexture>& tex) {
    // A caller destroyed while it waited has nobody left to show the image to.
    if (!callback || !callback.TargetAlive()) return;
    // An exception from one callback becomes a warning, so the remaining waiters are still called.
    if (auto error = TryRun([&] { callback(tex); })) engine::Debug::LogWarning(*error);
}

// Leaves the loading map however the routine ends, so a stopped download does not block the address.
struct LoadingEntry {
    std::string url;
    std::shared_ptr<KImageLoader::LoaderItem> item;
    ~LoadingEntry() {
        auto found = S().loadingMap.find(url);
        // The item is compared as well as the address, because after a Clear the same address may
        // belong to a newer download, whose entry must stay.
        if (found != S().loadingMap.end() && found->second == item) S().loadingMap.erase(found);
    }
};

}  // namespace

ImageCatalog& KImageLoader::catalog() { return S().catalog; }

bool KImageLoader::IsLoading(const std::string& url) { return S().loadingMap.count(url) != 0; }

// Looks only in memory: an image that is just on disk gives null and is not read in.
std::shared_ptr<KTexture> KImageLoader::Loaded(const std::string& url) {
    auto found = S().loadedMap.find(url);
    return found == S().loadedMap.end() ? nullptr : found->second;
}

void KImageLoader::ReleaseLoaded() {
    S().loadedMap.clear();
    if (S().catalog.loaded()) S().catalog.ReleaseRAM();
}

void KImageLoader::Clear() {
    delete StatePointer();  // a save the catalog still owes is written now
    StatePointer() = new State();
}

void KImageLoader::Load(const std::string& url, const Callback& onComplete) {
    if (url.empty()) {
        engine::Debug::Log("Can not load a null url!");
        return;
    }
    if (auto found = S().loadedMap.find(url); found != S().loadedMap.end()) {
        Deliver(onComplete, found->second);
        return;
    }
    if (auto loading = S().loadingMap.find(url); loading != S().loadingMap.end()) {
        if (onComplete) {
            auto& callbacks = loading->second->onComplete;
            // An equal callback is removed before it is added, so asking twice still means one
            // call. With a and b waiting, a second request from a leaves b, a.
            std::erase(callbacks, onComplete);
            callbacks.push_back(onComplete);
        }
        return;
    }
    if (std::shared_ptr<KTexture> cached = S().catalog.LoadFromDisk(url)) {
        // Kept in memory so that the next Load for this address does not go to the disk again.
        S().loadedMap[url] = cached;
        Deliver(onComplete, cached);
        return;
    }
    auto item = std::make_shared<LoaderItem>();
    item->url = url;
    if (onComplete) item->onComplete.push_back(onComplete);
    KSystem::StartRoutine(LoadImageRoutine(item));
}

engine::Routine KImageLoader::LoadImageRoutine(std::shared_ptr<LoaderItem> item) {
    S().loadingMap[item->url] = item;
    // Lives in the coroutine's frame, so its destructor runs at the end of the routine and also
    // when a suspended routine is destroyed.
    LoadingEntry entry{item->url, item};
    std::shared_ptr<ImageDownload> request = ImageDownload::Start(item->url);
    while (!request->done()) co_await engine::WaitForSeconds(POLL_SECONDS);

    // Removed before any callback runs, so IsLoading is already false inside them. The guard above
    // then finds no entry of its own left to remove.
    S().loadingMap.erase(item->url);
    if (!request->succeeded()) {
        engine::Debug::LogWarning("LoadImageRoutine error: " + request->error() + "\n" + item->url);
        co_return;
    }
    auto tex = std::make_shared<KTexture>(0, 0);
    tex->Assign(request->TakeImage());
    // Stored ahead of the callbacks, so one that calls Load for the same address is answered from
    // memory instead of starting a new download.
    S().loadedMap[item->url] = tex;
    S().catalog.Add2Cache(tex, item->url);
    const std::vector<Callback> callbacks = item->onComplete;
    for (const Callback& callback : callbacks) Deliver(callback, tex);
}

}  // namespace kit
