// The interface's pointer input:
//   - a tap (down and up, so two raycasts) on a screen of N buttons with pictures;
//   - a frame of a snap scroll view of N cards with the finger dragging it, then coasting and snapping;
//     beside it the same row of cards without the view, to tell the view's own cost from the row's.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "engine/view/Screen.h"
#include "shell/ui/Register.h"
#include "shell/ui/SnapScrollView.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Resetting comes first because the types, canvas and event system that follow must belong to the
// fresh runtime; a benchmark function may be run several times, and each run rebuilds its scene
// here. One frame is stepped before returning, so callers add their elements to a scene that has
// already run once.
engine::GameObject* Start() {
    engine::ResetRuntime();
    engine::Screen::ResetToDefaults();
    engine::RegisterViewTypes();
    engine::RegisterUiTypes();
    shell::RegisterUiTypes();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::FrameLoop::Get().Step(kFrame);
    return canvas;
}

// Every element gets an Image, the buttons, view, content and cards alike. The parent is set
// before size and position, so both are given relative to it.
engine::RectTransform* Element(engine::GameObject* parent, engine::Vector2 size, engine::Vector2 at = {}) {
    engine::GameObject* object = engine::GameObject::Create("Element");
    object->transform()->SetParent(parent->transform(), false);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    object->AddComponent<engine::Image>();
    return rect;
}

void BM_TapOnAScreenOfButtons(benchmark::State& state) {
    engine::GameObject* canvas = Start();
    int clicks = 0;
    // Ten columns 100 apart, rows 90 apart: button 0 sits at (-450, -900) and button 199 at (450,
    // 810). Rows are closer than the buttons' height of 100, so neighbouring rows overlap by 10.
    for (int i = 0; i < state.range(0); ++i)
        Element(canvas, {100, 100}, {static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 90 - 900})
            ->gameObject()
            ->AddComponent<engine::Button>()
            ->AddClickListener([&] { ++clicks; });
    engine::EventSystem* events = engine::EventSystem::current();
    for (auto _ : state) benchmark::DoNotOptimize(events->Tap({540, 960}));
    // This is the total over all iterations, not a rate; zero would mean the taps reached no
    // button.
    state.counters["clicks"] = clicks;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TapOnAScreenOfButtons)->Arg(200);

void BM_SnapScrollViewFrame(benchmark::State& state) {
    engine::GameObject* canvas = Start();
    engine::RectTransform* view = Element(canvas, {1000, 400});
    engine::RectTransform* content = Element(view->gameObject(), {0, 300});
    // With anchors and pivot at the left middle, an anchored x of 0 puts the content's left edge
    // on the view's, and the row extends to the right.
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 40;
    row->padding.left = row->padding.right = 200;
    engine::RectTransform* first = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        engine::RectTransform* card = Element(content->gameObject(), {600, 300});
        if (!first) first = card;
    }
    // The baseline leaves before the scroll view is added and sends no pointer input, so it times
    // only frames of the row.
    if (state.range(1) == 0) {
        for (auto _ : state) engine::FrameLoop::Get().Step(kFrame);
        state.SetItemsProcessed(state.iterations());
        return;
    }
    auto* snap = view->gameObject()->AddComponent<shell::SnapScrollView>();
    snap->content = engine::Ref<engine::RectTransform>(content);
    snap->HLG_Contents = engine::Ref<engine::HorizontalLayoutGroup>(row);
    snap->RTF_Item = engine::Ref<engine::RectTransform>(first);
    engine::EventSystem* events = engine::EventSystem::current();
    // This frame runs with all three references set and stays outside the timing.
    engine::FrameLoop::Get().Step(kFrame);
    // A cycle of 60 frames: 20 frames dragging left, let go fast, 40 frames coasting and snapping.
    int frame = 0;
    for (auto _ : state) {
        const int phase = frame++ % 60;
        if (phase == 0) {
            // Each cycle goes back to item 0 before pressing, so the leftward drags don't add up
            // along the row.
            snap->GoItemPos(0, true);
            events->PointerDown({540, 960});
        } else if (phase < 20) {
            // The position comes from the phase, 15 units a frame: x is 525 at phase 1 and 255 at
            // phase 19.
            events->PointerMove({540.0f - 15.0f * static_cast<float>(phase), 960});
        } else if (phase == 20) {
            events->PointerUp();
        }
        // Input goes in before the step and is timed with it. Phases 21 to 59 send none.
        engine::FrameLoop::Get().Step(kFrame);
    }
    state.counters["items"] = snap->TotalItemCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnapScrollViewFrame)->ArgNames({"cards", "view"})->Args({50, 1})->Args({50, 0});

}  // namespace

BENCHMARK_MAIN();
