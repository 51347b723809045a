// The moving interface components on one screen, per frame:
//   - N spinners, N pulses and N safe-area fitters (the fitters only compare the safe area);
//   - the same with the safe area changing every frame (a phone turning), so every fitter re-anchors;
//   - N click bounces restarted together.
#include <benchmark/benchmark.h>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "engine/view/Screen.h"
#include "shell/ui/Register.h"
#include "shell/ui/SafeAreaFitter.h"
#include "shell/ui/SimpleClickAnimation.h"
#include "shell/ui/UISimpleRotation.h"
#include "shell/ui/UISimpleScaler.h"

namespace {

// The settling frame in Start and the frames inside the timed loops share this step, so the
// animated components always advance by the same 1/60 s.
constexpr float kFrame = 1.0f / 60.0f;

// The benchmark library may call a benchmark function several times with different iteration
// counts, so each call clears the runtime and builds its scene again. The frame stepped here sees
// only the bare canvas: callers add their elements afterwards, so the first frame of those
// elements falls inside the timed loop.
engine::GameObject* Start() {
    engine::ResetRuntime();
    engine::Screen::ResetToDefaults();
    engine::RegisterViewTypes();
    engine::RegisterUiTypes();
    shell::RegisterUiTypes();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::FrameLoop::Get().Step(kFrame);
    return canvas;
}

engine::GameObject* Element(engine::GameObject* canvas) {
    engine::GameObject* object = engine::GameObject::Create("Element");
    object->transform()->SetParent(canvas->transform(), false);
    object->AddComponent<engine::RectTransform>();
    return object;
}

// Each component gets an element of its own, so a count of 200 makes 600 elements under the
// canvas. That is why the callers multiply their item count by 3.
void Screen(engine::GameObject* canvas, int count) {
    for (int i = 0; i < count; ++i) {
        Element(canvas)->AddComponent<shell::UISimpleRotation>()->SetRotationSpeed(90.0f);
        auto* pulse = Element(canvas)->AddComponent<shell::UISimpleScaler>();
        pulse->_scaleCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        pulse->_minScale = 1.0f;
        pulse->_maxScale = 1.2f;
        Element(canvas)->AddComponent<shell::SafeAreaFitter>()->type = shell::SafeAreaFitter::Top;
    }
}

void BM_ComponentsFrame(benchmark::State& state) {
    Screen(Start(), static_cast<int>(state.range(0)));
    for (auto _ : state) engine::FrameLoop::Get().Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_ComponentsFrame)->Arg(200);

void BM_ComponentsFrameSafeAreaChanging(benchmark::State& state) {
    Screen(Start(), static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        // The post-increment gives a height of 1850 on the first pass, then 1800, then 1850 again,
        // so two frames in a row never see the same area. It is set before the step so that this
        // very frame has a change to handle.
        engine::Screen::SetSafeArea(engine::Rect(0, 0, 1080, frame++ % 2 ? 1800.0f : 1850.0f));
        engine::FrameLoop::Get().Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_ComponentsFrameSafeAreaChanging)->Arg(200);

void BM_BouncesRestarted(benchmark::State& state) {
    engine::GameObject* canvas = Start();
    std::vector<shell::SimpleClickAnimation*> bounces;
    for (int i = 0; i < state.range(0); ++i) bounces.push_back(Element(canvas)->AddComponent<shell::SimpleClickAnimation>());
    for (auto _ : state) {
        // Every bounce is started again before each frame, so none gets further than one step
        // between restarts.
        for (auto* bounce : bounces) bounce->OnClickButton(nullptr);
        engine::FrameLoop::Get().Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BouncesRestarted)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
