// Frame cost of the currency effect: one frame of the whole loop while an effector flies its icons.
//   BM_EffectorFrame/N   N icons in flight (spreading out, then flying in), one 60 Hz frame per iteration
//   BM_EmptyFrame        the same scene with nothing flying, for the loop's own cost
// A play that has landed is started again outside the timing, so every timed frame has N icons in
// the air.
#include <benchmark/benchmark.h>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "shell/hud/CurrencyEffector.h"
#include "shell/hud/Register.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::RectTransform* Element(const char* name, engine::GameObject* parent, engine::Vector2 at) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent->transform(), false);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({80, 80});
    rect->SetAnchoredPosition(at);
    return rect;
}

// A canvas with a spread point, an absorb point and an effector of `icons` icons.
shell::CurrencyEffector* Scene(int icons) {
    engine::ResetRuntime();
    engine::RegisterViewTypes();
    engine::RegisterUiTypes();
    shell::RegisterHudTypes();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* coin = engine::GameObject::CreateDetached("Coin");
    auto* particle = coin->AddComponent<shell::CurrencyParticle>();
    particle->_rectTransform = coin->AddComponent<engine::RectTransform>();
    particle->_icon = coin->AddComponent<engine::Image>();
    particle->_group = coin->AddComponent<engine::CanvasGroup>();
    auto* fx = Element("Effector", canvas, {0, 0})->gameObject()->AddComponent<shell::CurrencyEffector>();
    fx->_particleCount = icons;
    fx->_particleOrigin = particle;
    fx->_spread_CenterPoint = Element("Spread", canvas, {0, -300});
    fx->_absorb_CenterPoint = Element("Absorb", canvas, {400, 800});
    fx->Init();
    engine::FrameLoop::Get().Step(kFrame);
    return fx;
}

bool AnyFlying(const shell::CurrencyEffector& fx) {
    for (const auto& p : fx._particleList)
        if (p && p->IsUsed()) return true;
    return false;
}

void BM_EffectorFrame(benchmark::State& state) {
    const int icons = static_cast<int>(state.range(0));
    shell::CurrencyEffector* fx = Scene(icons);
    int landed = 0;
    fx->OnAbsorbParticle().Add([&landed] { ++landed; });
    for (auto _ : state) {
        if (!AnyFlying(*fx)) {
            state.PauseTiming();
            fx->Play(icons, [](float, float) {});
            state.ResumeTiming();
        }
        engine::FrameLoop::Get().Step(kFrame);
    }
    benchmark::DoNotOptimize(landed);
    state.counters["icons"] = icons;
    engine::ResetRuntime();
}
BENCHMARK(BM_EffectorFrame)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Scene(300);
    for (auto _ : state) engine::FrameLoop::Get().Step(kFrame);
    engine::ResetRuntime();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
