// The interface mesh rebuild of a screen of graphics with mesh effects, as the renderer asks for it
// once a frame (Graphic::UpdateMesh on every graphic):
//   BM_RebuildScreen/N      N graphics, every mesh marked dirty: built, then through its effects
//   BM_UnchangedScreen/N    the same screen with nothing changed: only the check that nothing did
// A third of the graphics are Filled images (a radial fill), the rest plain; each one has a gradient,
// and every other one a flip as well.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/SpriteFlip.h"
#include "shell/ui/UIGradient.h"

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

}  // namespace

BENCHMARK_MAIN();
