// The audio manager's busiest moment: a whole pool of 64 effects started in one frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Register.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/audio/AudioManager.h"

namespace {

using shell::AudioManager;

// The game's own sounds, played by resources path and cached after the first play.
const std::vector<std::string> kPaths = {"Sounds/money_fly",       "Sounds/money_fly_finish", "Sounds/money_check_in",
                                         "Sounds/unlock",          "Sounds/treatment_cheer",  "Sounds/treatment_finish",
                                         "Sounds/treatment_shot",  "Sounds/treatment_throw",  "Sounds/treatment_writing",
                                         "Sounds/electric_charge", "Sounds/reception_typing"};

struct Scene {
    Scene() {
        engine::AudioDevice::DisableForTests();  // the engine's playback only, the same on every machine
        engine::RegisterAudioTypes();
        engine::Resources::SetRoot(HOSPITAL_ASSETS_DIR);
        engine::PlayerPrefs::OpenInMemory();
        engine::ResetRuntime();
        AudioManager::Init();
        for (const std::string& path : kPaths) AudioManager::CacheAudio(path, true);
    }
    ~Scene() {
        engine::ResetRuntime();
        engine::Resources::UnloadAll();
        engine::PlayerPrefs::Close();
    }
};

void StartSixtyFour(const shell::PlayOption3D& option) {
    for (int i = 0; i < 64; ++i) {
        shell::AudioPlayInfo info = AudioManager::PlaySFX(kPaths[static_cast<size_t>(i) % kPaths.size()], 1, 1, false, 0, option);
        benchmark::DoNotOptimize(info);
    }
}

shell::PlayOption3D Spatial() {
    shell::PlayOption3D option = shell::PlayOption3D::GenerateDefaultOption();
    option.WorldPosition = engine::Vector3(3, 0, 4);
    option.SpatialBlend = 1;
    option.Spread = 90;
    return option;
}

// 64 starts by path (cache look-up, source pick, chain, filing), then everything stopped again.
void BM_StartSixtyFourEffects(benchmark::State& state) {
    Scene scene;
    engine::LogCapture quiet;
    const shell::PlayOption3D option = state.range(0) ? Spatial() : shell::PlayOption3D::Empty;
    for (auto _ : state) {
        StartSixtyFour(option);
        AudioManager::StopAudio_All();
    }
    state.SetItemsProcessed(state.iterations() * 64);
    if (quiet.Count(engine::LogType::Warning) != 0) state.SkipWithError("an effect found the pool full");
}
BENCHMARK(BM_StartSixtyFourEffects)->ArgName("spatial")->Arg(0)->Arg(1);

// The same inside a whole frame: the 64 starts, then one frame in which all 64 voices advance.
void BM_FrameStartingSixtyFourEffects(benchmark::State& state) {
    Scene scene;
    engine::LogCapture quiet;
    const shell::PlayOption3D option = state.range(0) ? Spatial() : shell::PlayOption3D::Empty;
    for (auto _ : state) {
        StartSixtyFour(option);
        engine::FrameLoop::Get().Step(1.0f / 60.0f);
        AudioManager::StopAudio_All();
    }
    state.SetItemsProcessed(state.iterations() * 64);
    if (quiet.Count(engine::LogType::Warning) != 0) state.SkipWithError("an effect found the pool full");
}
BENCHMARK(BM_FrameStartingSixtyFourEffects)->ArgName("spatial")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
