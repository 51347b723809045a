/*
 * Forwards static calls to one shared view, made on demand. The show and hide calls go through
 * Prepare, which fills whichever of the two handles in S() is empty and then reads the view
 * handle. The visibility queries read that handle directly, so asking never creates anything.
 * Settings are tried before the view because InitView passes them to the view's Init.
 */
#include "shell/overlay/SimpleLoading.h"

#include "engine/core/Log.h"
#include "shell/overlay/GuardedCall.h"
#include "shell/overlay/OverlayResources.h"
#include "shell/overlay/SimpleLoadingSettings.h"
#include "shell/overlay/SimpleLoadingView.h"

namespace shell {

namespace {
// Handles, not pointers: an unloaded asset or a destroyed view reads as none and is made again.
struct State {
    engine::Ref<SimpleLoadingSettings> _settings;
    engine::Ref<SimpleLoadingView> _view;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void SimpleLoading::InitSettings() {
    if (S()._settings) return;
    S()._settings = LoadIfPresent<SimpleLoadingSettings>(SettingsPath);
    if (!S()._settings) engine::Debug::LogError("[SimpleLoading.InitSettings] 셋팅 파일을 로드하지 못했습니다.");
}

// Does not need the settings to have loaded: the view then gets null and runs on its defaults.
// Init is called only when a view is made, so settings that load at a later call do not reach a
// view that already exists.
void SimpleLoading::InitView() {
    if (S()._view) return;
    const engine::GameObject* original = LoadIfPresent<engine::GameObject>(ViewPath);
    if (!original) {
        engine::Debug::LogError("[SimpleLoading.InitView] 뷰 프리팹을 로드하지 못했습니다.");
        return;
    }
    engine::GameObject* instance = InstantiateView(*original);
    SimpleLoadingView* view = instance ? instance->GetComponent<SimpleLoadingView>() : nullptr;
    if (!view) {
        // A copy without the view is of no use, and must not pile up at every later try.
        if (instance) engine::Object::Destroy(instance);
        engine::Debug::LogError("[SimpleLoading.InitView] 뷰 생성에 실패했습니다.");
        return;
    }
    engine::Object::DontDestroyOnLoad(instance);
    S()._view = view;
    view->Init(S()._settings.get());
}

SimpleLoadingView* SimpleLoading::Prepare() {
    InitSettings();
    InitView();
    return S()._view.get();
}

bool SimpleLoading::IsVisibleFullOfScreen() {
    const SimpleLoadingView* view = S()._view.get();
    return view && view->IsVisibleFullOfScreen();
}

bool SimpleLoading::IsVisiblePartsOfScreen() {
    const SimpleLoadingView* view = S()._view.get();
    return view && view->IsVisiblePartsOfScreen();
}

// The callback is either handed to the view or answered here, so a caller waiting for it goes on
// even when no view could be made.
void SimpleLoading::ShowFullOfScreen(DoneCallback doneCallback) {
    if (SimpleLoadingView* view = Prepare()) return view->ShowFullOfScreen(std::move(doneCallback));
    GuardedCall(doneCallback, "SimpleLoading.ShowFullOfScreen");
}

void SimpleLoading::HideFullOfScreen(DoneCallback doneCallback) {
    if (SimpleLoadingView* view = Prepare()) return view->HideFullOfScreen(std::move(doneCallback));
    GuardedCall(doneCallback, "SimpleLoading.HideFullOfScreen");
}

void SimpleLoading::ShowPartsOfScreen() {
    if (SimpleLoadingView* view = Prepare()) view->ShowPartsOfScreen();
}

void SimpleLoading::HidePartsOfScreen() {
    if (SimpleLoadingView* view = Prepare()) view->HidePartsOfScreen();
}

}  // namespace shell
