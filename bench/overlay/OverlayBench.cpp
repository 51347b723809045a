// The loading overlay and the toast with the shipped templates:
//   - one frame with the cover fading, the toast rising and nothing else in the scene (their own cost);
//   - one frame with the spinner turning;
//   - a toast replacing a running one (what a burst of messages costs per message);
//   - the first use: loading the settings and the template and making the view.
#include <benchmark/benchmark.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "shell/overlay/SimpleLoading.h"
#include "shell/overlay/SimpleToastMessage.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Start() {
    engine::ResetRuntime();
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(HOSPITAL_SHIPPED_ASSETS);
    engine::FrameLoop::Get().Step(kFrame);
}

void BM_FadeAndToastFrame(benchmark::State& state) {
    Start();
    int frame = 0;
    for (auto _ : state) {
        // A fade and a toast are always running: restarted before they end.
        if (frame % 12 == 0) {
            if (shell::SimpleLoading::IsVisibleFullOfScreen()) shell::SimpleLoading::HideFullOfScreen();
            else shell::SimpleLoading::ShowFullOfScreen();
            shell::SimpleToastMessage::Show("Saved");
        }
        engine::FrameLoop::Get().Step(kFrame);
        ++frame;
    }
}
BENCHMARK(BM_FadeAndToastFrame);

void BM_SpinnerFrame(benchmark::State& state) {
    Start();
    shell::SimpleLoading::ShowPartsOfScreen();
    for (auto _ : state) engine::FrameLoop::Get().Step(kFrame);
}
BENCHMARK(BM_SpinnerFrame);

void BM_ToastReplacesToast(benchmark::State& state) {
    Start();
    shell::SimpleToastMessage::Show("first");
    for (auto _ : state) shell::SimpleToastMessage::Show("again");
}
BENCHMARK(BM_ToastReplacesToast);

void BM_FirstUse(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Start();
        state.ResumeTiming();
        shell::SimpleLoading::ShowPartsOfScreen();
        shell::SimpleToastMessage::Show("first");
    }
}
BENCHMARK(BM_FirstUse);

}  // namespace

BENCHMARK_MAIN();
