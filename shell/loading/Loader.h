#pragma once
// The logo and loading screen of the first scene: shows the maker's logo (beside the partner's when
// the build settings carry one), plays each logo's "Logo" animation state, fades the logo out, shows
// the bar with a random loading picture in the player's language, waits until App is initialised, loads
// the scene with build index NextSceneIdx and fills the bar over it, calls the OnLoadComplete listeners
// once and removes itself. Release builds report a version whose last part is not 0
// ("last_promo_fail") when the loader goes.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace shell {

class Loader final : public engine::Component {
    ENGINE_TYPE(Loader)
public:
    struct LogoInfo {
        engine::Ref<engine::Animator> _animController;  // with a state named "Logo"
        engine::Ref<engine::Image> _mainLogo;
        std::vector<engine::Ref<engine::Image>> _subLogos;
        void Fields(engine::FieldVisitor& v);
    };
    struct LogoMarrowindOnly {
        engine::Ref<engine::CanvasGroup> _canvasGroup;
        LogoInfo _marrowind;
        void Fields(engine::FieldVisitor& v);
    };
    struct LogoWithPartner {
        engine::Ref<engine::CanvasGroup> _canvasGroup;
        LogoInfo _marrowind;
        LogoInfo _partner;
        void Fields(engine::FieldVisitor& v);
    };

    static constexpr float kLoadingSeconds = 5.0f;
    static constexpr float kStartWidth = 15.0f;
    static constexpr const char* kLogoState = "Logo";

    // Build index of the scene loaded once the services are up.
    static int NextSceneIdx;
    static bool IsDone();
    // Listeners called once when loading completes; after that the event reads as none and adding does nothing.
    static bool HasOnLoadComplete();
    static int AddOnLoadComplete(std::function<void()> listener);
    static void RemoveOnLoadComplete(int token);
    // Back to the start of a process life (for tests and hosts playing several in one process).
    static void ResetProcessState();

    // The gauge's size for a timer value: the start size plus the way to the end size done so far.
    static engine::Vector2 GaugeSize(float loadingTimer, engine::Vector2 start, engine::Vector2 end);
    // The picture list the language reads from (Japanese, Korean, or the general one).
    const std::vector<engine::Ref<engine::Sprite>>& PicturesFor(engine::SystemLanguage language) const;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;

    // Scene-set.
    engine::Ref<engine::RectTransform> _loadingGauge;
    engine::Ref<engine::GameObject> _bar;
    engine::Ref<engine::Image> _loadingMessage;
    std::vector<engine::Ref<engine::Sprite>> _loadingMessageSprites;
    std::vector<engine::Ref<engine::Sprite>> _loadingMessageSprites_kr;
    std::vector<engine::Ref<engine::Sprite>> _loadingMessageSprites_jp;
    LogoMarrowindOnly _logoMarrowindOnly;
    LogoWithPartner _logoWithParnter;

private:
    engine::Routine Main();
    engine::Routine Loading(engine::CanvasGroup* group, std::vector<engine::Animator*> controllers);
    void UpdateGauge();
    void ShowLoadingPicture();

    float loadingTimer = kLoadingSeconds;
    engine::Vector2 s{kStartWidth, 0.0f};
    engine::Vector2 e{};
};

}  // namespace shell
