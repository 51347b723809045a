/*
 * Keeps the build list and the active scene, and replaces one scene with another. LoadScene
 * records a request, which ProcessPendingLoad later carries out through LoadSceneNow; calling
 * LoadSceneNow directly switches at once. A loader must be installed before a switch, and it
 * returns the root objects that are then attached to the World. All of this state sits in one
 * function-local static.
 */
#include "engine/scene/SceneManager.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
struct State {
    std::vector<SceneEntry> scenes;
    SceneManager::Loader loader;
    std::optional<int> pending;
    SceneInfo active;
    std::map<int, std::function<void(const SceneInfo&)>> handlers;
    int nextToken = 1;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

std::vector<SceneEntry>& SceneManager::buildScenes() { return S().scenes; }
void SceneManager::SetLoader(Loader loader) { S().loader = std::move(loader); }

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " cannot be loaded: the build list has " + std::to_string(sceneCountInBuildSettings()) +
                        " scenes.");
        return;
    }
    // A single request is held, so a later LoadScene replaces an earlier one that has not been
    // processed.
    S().pending = buildIndex;
}

void SceneManager::LoadScene(const std::string& name) {
    auto& scenes = buildScenes();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name) {
            S().pending = static_cast<int>(i);
            return;
        }
    Debug::LogError("Scene '" + name + "' cannot be loaded: it is not in the build list.");
}

void SceneManager::LoadSceneNow(const SceneEntry& entry, int buildIndex) {
    State& s = S();
    if (!s.loader) throw std::runtime_error("no scene loader is installed");
    // The new roots are built before the old scene is torn down, so if the loader throws, the
    // current scene and active info stay as they were.
    std::vector<GameObject*> roots = s.loader(entry);
    World& world = World::Get();
    world.DestroySceneRoots();
    world.FlushDestroyed();
    // Set before attaching, so code that runs during Attach and asks for the active scene gets the
    // new one, with isLoaded still false.
    s.active = {entry.name, entry.path, buildIndex, false};
    for (GameObject* root : roots) world.Attach(root);
    s.active.isLoaded = true;
    // Iterating over a copy lets a handler add or remove handlers safely. Changes take effect at
    // the next load, so a handler removed during this round is still called.
    auto handlers = s.handlers;
    for (auto& [token, handler] : handlers) handler(s.active);
}

void SceneManager::LoadSceneNow(const std::string& nameOrPath) {
    auto& scenes = buildScenes();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == nameOrPath || scenes[i].path == nameOrPath) {
            LoadSceneNow(scenes[i], static_cast<int>(i));
            return;
        }
    // A scene outside the build list is passed to the loader with the given text as both name and
    // path, and gets build index -1.
    LoadSceneNow(SceneEntry{nameOrPath, nameOrPath}, -1);
}

void SceneManager::ProcessPendingLoad() {
    State& s = S();
    if (!s.pending) return;
    int index = *s.pending;
    // Cleared before loading, so a LoadScene made during the load is kept for the next call and a
    // failed load is not retried.
    s.pending.reset();
    try {
        LoadSceneNow(s.scenes[static_cast<size_t>(index)], index);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Loading scene '") + s.scenes[static_cast<size_t>(index)].name + "' failed: " + e.what());
    }
}

SceneInfo SceneManager::GetActiveScene() { return S().active; }

int SceneManager::AddSceneLoadedHandler(std::function<void(const SceneInfo&)> handler) {
    int token = S().nextToken++;
    S().handlers[token] = std::move(handler);
    return token;
}

void SceneManager::RemoveSceneLoadedHandler(int token) { S().handlers.erase(token); }

// The build list, loader and nextToken survive. Since token numbers continue, a token from before
// the reset cannot remove a handler added after it.
void SceneManager::Reset() {
    State& s = S();
    s.pending.reset();
    s.active = {};
    s.handlers.clear();
}

}  // namespace engine
