#include "shell/notice/UpdateNotifyHelper.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "shell/notice/UpdateNotifySettings.h"

namespace shell {

namespace {

struct State {
    // The view is a component of a scene object: held by handle, so a destroyed popup reads as none.
    engine::Ref<engine::Component> viewComponent;
    IUpdateNotifyPopupView* view = nullptr;
    bool visible = false;
    UpdateNotifyHelper::Callback onHide;
    // Counts the showings, so that a close coming from an earlier one (after HidePopup) is ignored.
    unsigned showing = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool UpdateNotifyHelper::ViewAlive() { return S().view && S().viewComponent; }

bool UpdateNotifyHelper::IsVisiblePopup() {
    State& s = S();
    // A popup destroyed while shown is no longer shown.
    if (s.visible && !ViewAlive()) {
        s.visible = false;
        s.onHide = nullptr;
    }
    return s.visible;
}

void UpdateNotifyHelper::ShowPopup(Callback onHideCallback) {
    State& s = S();
    if (!IsVisiblePopup() && TryLoadView()) {
        s.visible = true;
        s.onHide = std::move(onHideCallback);
        const unsigned showing = ++s.showing;
        s.view->Show([showing](EResult result) {
            State& now = S();
            if (showing != now.showing || !now.visible) return;
            // Closed before the caller hears of it, so the caller may show the popup again.
            now.visible = false;
            Callback callback = std::move(now.onHide);
            now.onHide = nullptr;
            if (callback) callback(result);
        });
        return;
    }
    if (onHideCallback) onHideCallback(EResult::NotNow);
}

void UpdateNotifyHelper::HidePopup() {
    State& s = S();
    if (!IsVisiblePopup()) return;
    s.visible = false;
    s.onHide = nullptr;
    s.view->Hide();
}

bool UpdateNotifyHelper::TryLoadView() {
    State& s = S();
    if (ViewAlive()) return true;
    s.view = nullptr;
    s.viewComponent.Reset();

    const UpdateNotifySettings* settings = UpdateNotifySettings::Load();
    if (!settings) {
        engine::Debug::LogError("[UpdateNorifyHelper.TryLoadView] 셋팅 로드에 실패했습니다.");
        return false;
    }
    const std::string path = settings->ViewPrefabPath();
    if (path.empty()) {
        engine::Debug::LogError("[UpdateNorifyHelper.TryLoadView] 셋팅에 프리팹 경로가 없습니다.");
        return false;
    }
    const engine::GameObject* original =
        engine::Resources::Find(path).empty() ? nullptr : engine::Resources::Load<engine::GameObject>(path);
    if (!original) {
        engine::Debug::LogError("[UpdateNorifyHelper.TryLoadView] 뷰 프리팹 로드에 실패했습니다. 경로 : " + path);
        return false;
    }
    engine::GameObject* instance = nullptr;
    try {
        instance = engine::World::Get().Instantiate(*original);
    } catch (const std::exception&) {
        instance = nullptr;
    }
    if (!instance) {
        engine::Debug::LogError("[UpdateNotifyHelper.TryLoadView] 뷰 생성에 실패했습니다. 경로 : " + path);
        return false;
    }
    for (const auto& component : instance->components()) {
        if (!component->IsAlive()) continue;
        if (auto* view = dynamic_cast<IUpdateNotifyPopupView*>(component.get())) {
            s.view = view;
            s.viewComponent = component.get();
            break;
        }
    }
    if (!s.view) {
        // Not kept: a later try makes a new one, and the useless copy must not pile up in the scene.
        engine::Object::Destroy(instance);
        engine::Debug::LogError(
            "[UpdateNotifyHelper.TryLoadView] 뷰에서 IUpdateNotifyPopupView 를 찾지 못했습니다. 경로 : " + path);
        return false;
    }
    engine::Object::DontDestroyOnLoad(instance);
    return true;
}

}  // namespace shell
