// The interface mesh rebuild of a screen of graphics with mesh effects, as the renderer asks for it
// once a frame (Graphic::UpdateMesh on every graphic):
//   BM_RebuildScreen/N      N graphics, every mesh marked dirty: built, then through its effects
//   BM_UnchangedScreen/N    the same screen with nothing changed: only the check that nothing did
//   BM_ParticleGraphicFrame/N  a particle graphic's frame with N live particles on a 2 x 2 sheet: the
//                              system advanced by the graphic, then its quads built
// A third of the graphics are Filled images (a radial fill), the rest plain; each one has a gradient,
// and every other one a flip as well.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/SpriteFlip.h"
#include "shell/ui/UIGradient.h"
#include "shell/ui/UIParticle.h"

namespace {

std::vector<engine::Image*> Screen(int count) {
    engine::ResetRuntime();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    std::vector<engine::Image*> images;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = engine::GameObject::Create("Graphic");
        object->transform()->SetParent(canvas->transform(), false);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({60, 40});
        rect->SetAnchoredPosition({static_cast<float>(i % 10) * 70.0f, static_cast<float>(i / 10) * 50.0f});
        auto* image = object->AddComponent<engine::Image>();
        if (i % 3 == 0) {
            image->type = engine::Image::Type::Filled;
            image->SetFillAmount(0.7f);
        }
        object->AddComponent<shell::UIGradient>()->Set({1, 0, 0, 1}, {0, 0, 1, 1}, static_cast<float>(i * 7));
        if (i % 2 == 0) object->AddComponent<shell::SpriteFlip>()->Set(true, false, i % 4 == 0);
        images.push_back(image);
    }
    return images;
}

void BM_RebuildScreen(benchmark::State& state) {
    const std::vector<engine::Image*> images = Screen(static_cast<int>(state.range(0)));
    size_t vertices = 0;
    for (auto _ : state) {
        for (engine::Image* image : images) {
            image->SetVerticesDirty();
            vertices += image->UpdateMesh()->vertices().size();
        }
    }
    benchmark::DoNotOptimize(vertices);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::ResetRuntime();
}
BENCHMARK(BM_RebuildScreen)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_UnchangedScreen(benchmark::State& state) {
    const std::vector<engine::Image*> images = Screen(static_cast<int>(state.range(0)));
    for (engine::Image* image : images) image->UpdateMesh();
    for (auto _ : state)
        for (engine::Image* image : images) benchmark::DoNotOptimize(image->UpdateMesh());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::ResetRuntime();
}
BENCHMARK(BM_UnchangedScreen)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ParticleGraphicFrame(benchmark::State& state) {
    engine::ResetRuntime();
    const int count = static_cast<int>(state.range(0));
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* object = engine::GameObject::Create("Sparks");
    object->transform()->SetParent(canvas->transform(), false);
    object->AddComponent<engine::RectTransform>();
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->main.playOnAwake = false;
    system->main.maxParticles = count;
    system->main.startLifetime = 1000.0f;  // none dies during the run
    system->emission.rateOverTime = 0.0f;
    system->shape.shapeType = engine::ParticleSystemShapeType::Circle;
    system->textureSheetAnimation.enabled = true;
    system->textureSheetAnimation.numTilesX = system->textureSheetAnimation.numTilesY = 2;
    auto* graphic = object->AddComponent<shell::UIParticle>();
    system->Emit(count);
    engine::Time::deltaTime = 1.0f / 60.0f;  // as the frame loop would set it
    size_t vertices = 0;
    for (auto _ : state) {
        graphic->Update();
        vertices += graphic->UpdateMesh()->vertices().size();
    }
    benchmark::DoNotOptimize(vertices);
    state.SetItemsProcessed(state.iterations() * count);
    engine::ResetRuntime();
}
BENCHMARK(BM_ParticleGraphicFrame)->Arg(120)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
