#pragma once
// One toast: a background and a one-line message that rise into view, hold two seconds, and rise out
// while fading. A new message replaces a running one at once and starts over.
#include <functional>
#include <string>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector2.h"
#include "engine/look/Renderer.h"  // with the Material, whose header needs it
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace shell {

class SimpleToastMessageItemView final : public engine::Component {
    ENGINE_TYPE(SimpleToastMessageItemView)
public:
    using DoneCallback = std::function<void()>;

    // The sequence, in seconds and in anchored positions of the item's own rectangle.
    static constexpr float RISE_IN_TIME = 0.25f;
    static constexpr float HOLD_TIME = 2.0f;
    static constexpr float RISE_OUT_TIME = 0.25f;
    static inline const engine::Vector2 START_POS{0.0f, 0.0f};
    static inline const engine::Vector2 HOLD_POS{0.0f, 50.0f};
    static inline const engine::Vector2 END_POS{0.0f, 120.0f};

    // The background picture (kept when none is given) and colour, and the message's font.
    void Init(const engine::Sprite* bgSprite, const engine::Color& bgColor, const std::string& fontAsset,
              const engine::Material* fontMaterial);
    // `doneCallback` (may be empty) is called once: when the toast has risen out, or when a newer one
    // replaces it.
    void Show(const std::string& message, DoneCallback doneCallback);
    void SetFont(const std::string& fontAsset, const engine::Material* fontMaterial);

    bool IsShowing() const { return _showRoutine.IsRunning(); }

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine ShowSequence();
    // A moment t (0..1) of a rise: the position eased by the curve, the opacity straight with time.
    void Place(engine::Vector2 from, engine::Vector2 to, float alphaFrom, float alphaTo, float t);
    void Finish();

    engine::Ref<engine::Image> _imageBg;
    engine::Ref<engine::Text> _tmpMessage;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::AnimationCurve _curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Ref<engine::RectTransform> _rtfSelf;

    engine::RoutineHandle _showRoutine;
    DoneCallback _doneCallback;
};

}  // namespace shell
