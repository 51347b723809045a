#pragma once
// The flying-icon effect of a currency display: a burst of small icons spreads out of a spread point,
// then every icon flies into the absorb point (the display's icon), and each arrival is announced.
//
//   effector->Play(coinSprite, {48, 48}, 8, [](float minAbsorb, float maxAbsorb) { ... });
//
// The callback hears, once the icons start flying in, when the first and the last will arrive (seconds
// from then). Icons are pooled: `_particleCount` are made at set-up, more only in steps of
// `_autoGenerateCount` up to `_autoGenerateMaxCount`, and a free icon is parked rather than destroyed.
// Positions are anchored positions in the effector's own rectangle, which a play sizes to zero so that
// they are measured from its pivot.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "shell/hud/CurrencyParticle.h"

namespace shell {

class CurrencyEffector final : public engine::Component {
    ENGINE_TYPE(CurrencyEffector)
public:
    // (minAbsorbTime, maxAbsorbTime) in seconds from the moment the icons start flying in.
    using OnPlayAbsorb = std::function<void(float minAbsorbTime, float maxAbsorbTime)>;
    using OnFinishAbsorb = std::function<void()>;

    // One planned icon of a play.
    struct SpreadInfo {
        engine::Ref<CurrencyParticle> Partial;
        engine::Vector2 SpreadEndPoint;
        float SpraedTimeLength = 0.0f;
        float AbsorbDist = 0.0f;
        engine::Vector2 AbosrbEndPoint;
    };

    // Listeners of the arrival of each icon; a token removes one.
    class AbsorbEvent {
    public:
        int Add(std::function<void()> listener);
        void Remove(int token);
        void Raise();
        int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    private:
        std::vector<std::pair<int, std::function<void()>>> listeners_;
        int nextToken_ = 1;
    };

    // Makes the support rectangle and fills the icon list up to `_particleCount`.
    void Init();
    // Stops every flight and parks every icon.
    void HideAllParticle();
    void SetSpreadPoint_FromUI(const engine::Vector3& worldPosition);
    void SetAbsorbPoint_FromUI(const engine::Vector3& worldPosition);

    // Flies `count` icons (none, and no callback, for count <= 0). With an icon sprite every icon shows
    // it at `iconSize`; without one the icons keep their own. A spread point moves the spread centre to
    // it first. `onFinishAbsorb` runs when the last icon of this play has arrived (at once when nothing
    // could be planned); a play cut short by HideAllParticle never finishes. The handle runs until the
    // callback `onPlayAbsorb` has been called.
    engine::RoutineHandle Play(engine::Sprite* iconSprite, engine::Vector2 iconSize, int count, OnPlayAbsorb onPlayAbsorb,
                               engine::RectTransform* spreadPoint = nullptr);
    engine::RoutineHandle Play(int count, OnPlayAbsorb onPlayAbsorb, engine::RectTransform* spreadPoint = nullptr);
    engine::RoutineHandle Play(engine::Sprite* iconSprite, engine::Vector2 iconSize, int count, OnPlayAbsorb onPlayAbsorb,
                               OnFinishAbsorb onFinishAbsorb, engine::RectTransform* spreadPoint = nullptr);
    engine::RoutineHandle Play(int count, OnPlayAbsorb onPlayAbsorb, OnFinishAbsorb onFinishAbsorb,
                               engine::RectTransform* spreadPoint = nullptr);

    AbsorbEvent& OnAbsorbParticle() { return _onAbsorbPartial; }

    // Scene-set values and their defaults.
    bool _autoInitOnStart = false;
    int _particleCount = 100;
    bool _autoGenerate = true;
    int _autoGenerateCount = 50;
    int _autoGenerateMaxCount = 300;
    engine::Ref<CurrencyParticle> _particleOrigin;
    std::vector<engine::Ref<CurrencyParticle>> _particleList;

    float _spread_MinDistance = 30.0f;
    float _spread_MaxDistance = 130.0f;
    float _spread_MinTimeLength = 0.2f;
    float _spread_MaxTimeLength = 0.45f;
    float _spread_StartScale = 0.7f;
    float _spread_EndScale = 0.7f;
    // Curves over 0..1; a scene that sets none gets a straight line.
    engine::AnimationCurve _spread_MoveCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve _spread_ScaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<engine::RectTransform> _spread_CenterPoint;

    float _absorb_MinTimeLength = 0.3f;
    float _absorb_MaxTimeLength = 0.7f;
    float _absorb_EndScale = 1.0f;
    engine::AnimationCurve _absorb_MoveCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve _absorb_ScaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<engine::RectTransform> _absorb_CenterPoint;

    int LastUsedPartialIndex() const { return _lastUsedPartialIndex; }
    engine::RectTransform* CalcSupport() const { return _calcSupportRTF.get(); }

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

private:
    struct PlayRequest {
        engine::Sprite* iconSprite = nullptr;
        engine::Vector2 iconSize;
        int count = 0;
        OnPlayAbsorb onPlayAbsorb;
        OnFinishAbsorb onFinishAbsorb;
    };

    engine::RoutineHandle StartPlay(PlayRequest request, engine::RectTransform* spreadPoint);
    engine::Routine PlayRoutine(PlayRequest request);
    std::vector<SpreadInfo> Calc_PlayInfos(engine::Sprite* iconSprite, engine::Vector2 iconSize, int count);
    // Plans free icons among list indices [begin, end), looking at each once, in rotation from `start`.
    void PlanFrom(size_t begin, size_t end, size_t start, int count, engine::Sprite* iconSprite, engine::Vector2 iconSize,
                  engine::Vector2 centre, engine::Vector2 absorbPoint, float& angle, std::vector<SpreadInfo>& planned);
    // Adds up to `wanted` icons from the template; answers how many were made.
    int AddParticles(int wanted);
    engine::Routine SpreadRoutine(engine::Ref<CurrencyParticle> particle, engine::Vector2 end, float timeLength);
    engine::Routine AbsorbRoutine(engine::Ref<CurrencyParticle> particle, engine::Vector2 end, float timeLength,
                                  std::shared_ptr<int> remaining, OnFinishAbsorb onFinishAbsorb);
    engine::Vector2 Calc_WorldToAnchoredPos(const engine::RectTransform* target);
    void MakeCalcSupport();
    engine::RectTransform* OwnRect();

    int _lastUsedPartialIndex = 0;
    engine::Ref<engine::RectTransform> _rtf;
    engine::Ref<engine::RectTransform> _calcSupportRTF;
    AbsorbEvent _onAbsorbPartial;
};

}  // namespace shell
