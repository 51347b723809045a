#pragma once
// The loading overlay's view, the component of the template "SimpleLoadingView": a full-screen cover
// that fades in and out, and a parts-of-screen indicator (a dimmed layer with a moving icon) shown only
// while the cover is hidden. The view's own object stays active; its two layers are turned on and off.
#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "shell/overlay/SimpleLoadingSettings.h"

namespace shell {

class SimpleLoadingView final : public engine::Component {
    ENGINE_TYPE(SimpleLoadingView)
public:
    using DoneCallback = std::function<void()>;

    // One layer of the view, scene-set: its object, its opacity group, its dimming image and its
    // picture (the full-screen thumbnail, or the parts-of-screen icon).
    struct ScreenInfo {
        engine::Ref<engine::GameObject> Self;
        engine::Ref<engine::CanvasGroup> CanvasGroup;
        engine::Ref<engine::Image> Dimd;
        engine::Ref<engine::Image> Thumbnail;
        void Fields(engine::FieldVisitor& v);
    };

    // Both layers hidden, with the settings' colours and pictures; null settings keep the template's
    // colours, fade in 0.25 s and leave the icon still.
    void Init(const SimpleLoadingSettings* settings);

    // `doneCallback` (may be empty) is called once: at the end of the fade, at once when there is
    // nothing to do, or when another call replaces the fade it waits for.
    void ShowFullOfScreen(DoneCallback doneCallback);
    void HideFullOfScreen(DoneCallback doneCallback);
    void ShowPartsOfScreen();
    void HidePartsOfScreen();

    bool IsVisibleFullOfScreen() const { return _isVisibleFullOfScreen; }
    bool IsVisiblePartsOfScreen() const { return _isVisiblePartsOfScreen; }

    void Fields(engine::FieldVisitor& v) override;

    static constexpr float DEFAULT_DURATION = 0.25f;

private:
    engine::Routine Fade(bool show, float duration);
    engine::Routine TurnIcon(float turnsPerSecond);
    engine::Routine StillIcon();
    // Stops the running fade and answers the callback that waited for it.
    void CancelFade();
    void StartFade(bool show, DoneCallback doneCallback);
    float ShowDuration() const;
    float HideDuration() const;

    ScreenInfo _fullOfScreen;
    ScreenInfo _partsOfScreen;
    engine::Ref<SimpleLoadingSettings> _settings;
    DoneCallback _doneCallback_fullOfScreen;
    engine::RoutineHandle _fadeRoutine;
    engine::RoutineHandle _iconRoutine;
    float _rotZ_partsOfScreenIcon = 0.0f;  // degrees, within (-360, 0]: clockwise is negative
    bool _isVisibleFullOfScreen = false;
    bool _isVisiblePartsOfScreen = false;
    // Counts the full-screen requests, so a request made by an answered callback is not overridden.
    unsigned _fullRequests = 0;
};

}  // namespace shell
