/*
 * Runs the start-up screen as one coroutine: Start launches Main, which picks the logo group and
 * waits while Loading plays the logos, waits for App, changes the scene and fills the bar. Loading
 * drives the bar through loadingTimer, counted down from kLoadingSeconds and turned by GaugeSize
 * into a size between s and e. The done flag and the listeners live in process-wide state outside
 * the component, so they can still be read after the loader has destroyed itself. Listeners must
 * be added before Main drops the event.
 */
#include "shell/loading/Loader.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "shell/analytics/Analytics.h"
#include "shell/bootstrap/App.h"
#include "shell/bootstrap/BuildSetting.h"

namespace shell {

using engine::Vector2;

namespace {
struct ProcessState {
    bool isDone = false;
    // Empty optional: the event has been dropped after completion.
    std::optional<std::map<int, std::function<void()>>> onLoadComplete = std::map<int, std::function<void()>>{};
    // Starts at 1, so that 0 can mean "not added" in AddOnLoadComplete.
    int nextToken = 1;
};
ProcessState& P() {
    static ProcessState state;
    return state;
}

void ShowGroup(engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->gameObject()->SetActive(shown);
    group->SetAlpha(shown ? 1.0f : 0.0f);
}

void GivePartnerLogo(engine::Image* image, engine::Sprite* logo) {
    if (!image) return;
    image->sprite = engine::Ref<engine::Sprite>(logo);
    image->SetNativeSize();
}
}  // namespace

int Loader::NextSceneIdx = 1;

bool Loader::IsDone() { return P().isDone; }
bool Loader::HasOnLoadComplete() { return P().onLoadComplete.has_value(); }

int Loader::AddOnLoadComplete(std::function<void()> listener) {
    if (!P().onLoadComplete) return 0;
    const int token = P().nextToken++;
    P().onLoadComplete->emplace(token, std::move(listener));
    return token;
}

void Loader::RemoveOnLoadComplete(int token) {
    if (P().onLoadComplete) P().onLoadComplete->erase(token);
}

// Token numbers start again too, so a token kept from before the reset may match a new listener.
void Loader::ResetProcessState() {
    P() = ProcessState{};
    NextSceneIdx = 1;
}

void Loader::LogoInfo::Fields(engine::FieldVisitor& v) {
    v("_animController", _animController);
    v("_mainLogo", _mainLogo);
    v("_subLogos", _subLogos);
}
void Loader::LogoMarrowindOnly::Fields(engine::FieldVisitor& v) {
    v("_canvasGroup", _canvasGroup);
    v("_marrowind", _marrowind);
}
void Loader::LogoWithPartner::Fields(engine::FieldVisitor& v) {
    v("_canvasGroup", _canvasGroup);
    v("_marrowind", _marrowind);
    v("_partner", _partner);
}

void Loader::Fields(engine::FieldVisitor& v) {
    v("_loadingGauge", _loadingGauge);
    v("_bar", _bar);
    v("_loadingMessage", _loadingMessage);
    v("_loadingMessageSprites", _loadingMessageSprites);
    v("_loadingMessageSprites_kr", _loadingMessageSprites_kr);
    v("_loadingMessageSprites_jp", _loadingMessageSprites_jp);
    v("_logoMarrowindOnly", _logoMarrowindOnly);
    v("_logoWithParnter", _logoWithParnter);
}

// The timer runs down, so the fraction runs up: with 2 seconds left of 5 it is 0.6, and a width
// going from 15 to 515 stands at 315. The clamp keeps the end size once the timer drops below 0.
Vector2 Loader::GaugeSize(float timer, Vector2 start, Vector2 end) {
    const float f = engine::Mathf::Clamp01(1.0f - timer / kLoadingSeconds);
    return {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f};
}

const std::vector<engine::Ref<engine::Sprite>>& Loader::PicturesFor(engine::SystemLanguage language) const {
    if (language == engine::SystemLanguage::Japanese) return _loadingMessageSprites_jp;
    if (language == engine::SystemLanguage::Korean) return _loadingMessageSprites_kr;
    return _loadingMessageSprites;
}

void Loader::Start() { StartCoroutine(Main()); }

engine::Routine Loader::Main() {
    // This coroutine goes on after LoadScene, so its object has to outlive the first scene.
    DontDestroyOnLoad(gameObject());
    engine::CanvasGroup* group = nullptr;
    std::vector<engine::Animator*> controllers;
    if (engine::Sprite* partner = BuildSetting::PartnerLogo(); !partner) {
        ShowGroup(_logoMarrowindOnly._canvasGroup.get(), true);
        ShowGroup(_logoWithParnter._canvasGroup.get(), false);
        group = _logoMarrowindOnly._canvasGroup.get();
        controllers = {_logoMarrowindOnly._marrowind._animController.get()};
    } else {
        ShowGroup(_logoMarrowindOnly._canvasGroup.get(), false);
        ShowGroup(_logoWithParnter._canvasGroup.get(), true);
        GivePartnerLogo(_logoWithParnter._partner._mainLogo.get(), partner);
        for (const auto& image : _logoWithParnter._partner._subLogos) GivePartnerLogo(image.get(), partner);
        group = _logoWithParnter._canvasGroup.get();
        controllers = {_logoWithParnter._marrowind._animController.get(), _logoWithParnter._partner._animController.get()};
    }
    co_await Loading(group, controllers);

    if (P().onLoadComplete) {
        // The listeners run from a copy, in the order they were added. With the event already
        // dropped, a listener that adds another gets 0, and one that removes another does not stop
        // it from being called. IsDone is still false during these calls.
        const auto listeners = *P().onLoadComplete;
        P().onLoadComplete.reset();
        for (const auto& [token, listener] : listeners)
            if (listener) listener();
    }
    P().isDone = true;
    Destroy(gameObject());
}

engine::Routine Loader::Loading(engine::CanvasGroup* group, std::vector<engine::Animator*> controllers) {
    engine::Ref<engine::CanvasGroup> groupRef(group);
    loadingTimer = kLoadingSeconds;
    const Vector2 full = _loadingGauge ? _loadingGauge->sizeDelta() : Vector2{};
    // Both ends share the scene's height, so only the width grows.
    s = {kStartWidth, full.y};
    e = full;
    co_await engine::NextFrame();

    for (engine::Animator* controller : controllers)
        if (controller) controller->Play(kLogoState);
    co_await engine::WaitForSeconds(1.0f);

    float p = 0.0f;
    // Takes about a second. The last step overshoots: with frames of 0.25 s, p ends at 1.25 and
    // the opacity at -0.25, which is why it is set to exactly 0 after the loop.
    while (!(p > 1.0f)) {
        p += engine::Time::deltaTime;
        if (groupRef) groupRef->SetAlpha(1.0f - p);
        co_await engine::NextFrame();
    }

    if (_bar) _bar->SetActive(true);
    // The bar shows from its start width, not the full size it has in the scene.
    UpdateGauge();
    ShowLoadingPicture();
    if (groupRef) groupRef->SetAlpha(0.0f);

    // The timer also runs during this wait. A long start-up can take it below 0, leaving the bar
    // full and the fill loop after the scene change with nothing to do.
    while (!App::IsInitialized()) {
        loadingTimer -= engine::Time::deltaTime;
        UpdateGauge();
        co_await engine::NextFrame();
    }

    // No interface input while the scenes change; the next scene brings its own dispatcher.
    engine::EventSystem* events = engine::EventSystem::current();
    if (events) events->SetEnabled(false);
    engine::SceneManager::LoadScene(NextSceneIdx);
    if (events) Destroy(events->gameObject());

    // What is left runs five times faster: 3 seconds on the timer pass in about 0.6.
    while (loadingTimer > 0.0f) {
        loadingTimer -= 5.0f * engine::Time::deltaTime;
        UpdateGauge();
        co_await engine::NextFrame();
    }
    // Sets the exact end size and leaves it up for a frame before Main calls the listeners and
    // destroys the object.
    if (_loadingGauge) _loadingGauge->SetSizeDelta(e);
    co_await engine::NextFrame();
}

void Loader::ShowLoadingPicture() {
    if (!_loadingMessage) return;
    // Hidden first, so an empty list or an unset picture leaves no image showing. An empty Korean
    // or Japanese list does not fall back to the general one.
    _loadingMessage->gameObject()->SetActive(false);
    const auto& pictures = PicturesFor(App::Language());
    if (pictures.empty()) return;
    const auto& picture = pictures[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pictures.size())))];
    if (!picture) return;
    _loadingMessage->sprite = picture;
    _loadingMessage->gameObject()->SetActive(true);
}

void Loader::UpdateGauge() {
    if (_loadingGauge) _loadingGauge->SetSizeDelta(GaugeSize(loadingTimer, s, e));
}

void Loader::OnDestroy() {
    if (BuildSetting::IS_DEV()) return;
    const std::string version = engine::Application::version;
    const size_t dot = version.rfind('.');
    // "1.4.0" gives "0" and sends nothing, while "1.4.2" gives "2" and is reported. Without a dot
    // the whole version is tested.
    const std::string last = dot == std::string::npos ? version : version.substr(dot + 1);
    bool isZero = false;
    // stoll throws when there is no number or it is out of range, which counts as not zero and is
    // reported. It also stops at the first character that is not a digit, so for "0b" the check of
    // the rest is what rejects it.
    try {
        size_t used = 0;
        const long long value = std::stoll(last, &used, 10);
        // A signed decimal integer and nothing else (surrounding white space is allowed).
        isZero = value == 0 && last.find_first_not_of(" \t", used) == std::string::npos;
    } catch (const std::exception&) {
        isZero = false;
    }
    if (isZero) return;
    Analytics::LogFirebase("last_promo_fail", Analytics::FB_PARAM::version, version);
}

}  // namespace shell
