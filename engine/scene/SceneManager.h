#pragma once
// The build-indexed scene list and scene loading. Loading replaces the open scene at the end of the
// frame in which it was asked for; objects kept across loads stay.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct SceneEntry {
    std::string name;
    std::string path;  // resource path of the scene file
};

struct SceneInfo {
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool isLoaded = false;
};

class SceneManager {
public:
    // Builds a scene file's objects outside the scene and returns its roots; throws with a message naming
    // the file and the bad value, in which case the open scene is left as it was.
    using Loader = std::function<std::vector<class GameObject*>(const SceneEntry&)>;

    static std::vector<SceneEntry>& buildScenes();
    static void SetLoader(Loader loader);

    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    // Replaces the open scene now; throws what the loader throws. For hosts and tests.
    static void LoadSceneNow(const SceneEntry& entry, int buildIndex = -1);
    static void LoadSceneNow(const std::string& nameOrPath);
    // Called by the frame loop at the end of a frame.
    static void ProcessPendingLoad();

    static SceneInfo GetActiveScene();
    static int sceneCountInBuildSettings() { return static_cast<int>(buildScenes().size()); }
    static int AddSceneLoadedHandler(std::function<void(const SceneInfo&)> handler);
    static void RemoveSceneLoadedHandler(int token);
    static void Reset();
};

}  // namespace engine
