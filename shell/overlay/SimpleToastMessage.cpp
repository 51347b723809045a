#include "shell/overlay/SimpleToastMessage.h"

#include "engine/core/Log.h"
#include "shell/overlay/OverlayResources.h"
#include "shell/overlay/SimpleToastMessageSettings.h"
#include "shell/overlay/SimpleToastMessageView.h"

namespace shell {

namespace {
// Handles, not pointers: unloaded settings or a destroyed view read as none, and the set-up runs again.
struct State {
    engine::Ref<SimpleToastMessageSettings> _settings;
    engine::Ref<SimpleToastMessageView> _view;
    // The view could not be made from these settings: toasts are dropped rather than retried each time.
    bool _viewFailed = false;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void SimpleToastMessage::Init() {
    State& s = S();
    if (s._settings && (s._view || s._viewFailed)) return;
    if (!s._settings) {
        SimpleToastMessageSettings* loaded = LoadIfPresent<SimpleToastMessageSettings>(SettingsPath);
        if (!loaded) {
            engine::Debug::LogError("[SimpleToastMessage.Init] 셋팅 파일을 로드하지 못했습니다.");
            return;
        }
        s._settings = loaded;
        s._viewFailed = false;
    }
    // Made here for the first time, or again after someone destroyed the one that was kept.
    SimpleToastMessageSettings* settings = s._settings.get();
    const engine::GameObject* original = LoadIfPresent<engine::GameObject>(ViewPath);
    engine::GameObject* instance = original ? InstantiateView(*original) : nullptr;
    SimpleToastMessageView* view = instance ? instance->GetComponent<SimpleToastMessageView>() : nullptr;
    if (!view) {
        if (instance) engine::Object::Destroy(instance);
        s._viewFailed = true;
        engine::Debug::LogError("[SimpleToastMessage.Init] 토스트 팝업 프리팹을 로드하지 못했습니다.");
        return;
    }
    engine::Object::DontDestroyOnLoad(instance);
    s._view = view;
    view->Init(settings->PositionOffset(), settings->BgSprite(), settings->BgColor(), settings->FontAsset(),
               settings->FontMaterial());
}

SimpleToastMessageView* SimpleToastMessage::View() { return S()._view.get(); }

void SimpleToastMessage::Show(const std::string& message, DoneCallback doneCallback) {
    if (message.empty()) return;
    Init();
    if (SimpleToastMessageView* view = S()._view.get()) view->Show(message, std::move(doneCallback));
}

void SimpleToastMessage::SetFont(const std::string& fontAsset, const engine::Material* fontMaterial) {
    Init();
    if (SimpleToastMessageView* view = S()._view.get()) view->SetFont(fontAsset, fontMaterial);
}

}  // namespace shell
