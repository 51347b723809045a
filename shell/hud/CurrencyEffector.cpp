/*
 * Plays bursts of currency icons that spread out from one point and then fly into another. Play
 * plans the burst from a pool of reusable icons, growing the pool within its limit, starts one
 * spread coroutine per planned icon, waits for the longest and then starts the absorb flights.
 * Each icon that lands is reset for reuse and raises the absorb event, and the flights of a burst
 * share a countdown that triggers the finish callback. Init has to run before Play, because it
 * makes the helper rect that turns world positions into anchored ones.
 */
#include "shell/hud/CurrencyEffector.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "util/number/MathUtil.h"

namespace shell {

namespace {

// Angle step between two icons of a burst: pi/10 to 0.225 pi radians.
constexpr float kMinAngleStep = 0.31415927f;
// In degrees the step is 18 to 40.5, so one turn around the centre takes about 9 to 20 icons.
constexpr float kMaxAngleStep = 0.70685834f;

// Callers' callbacks must not break the effect: their errors are logged and the flight goes on.
template <class F>
void Guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("[CurrencyEffector - ") + what + "] " + e.what());
    }
}

}  // namespace

// Tokens count upwards and aren't handed out again after Remove, so an old token can't remove a
// newer listener.
int CurrencyEffector::AbsorbEvent::Add(std::function<void()> listener) {
    const int token = nextToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void CurrencyEffector::AbsorbEvent::Remove(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void CurrencyEffector::AbsorbEvent::Raise() {
    // A copy: a listener may add or remove listeners while it runs.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners)
        if (listener) Guarded("OnAbsorbParticle", listener);
}

// The helper rect, the cached own rect and the last used index are left out, as they are made or
// found at run time.
void CurrencyEffector::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_autoInitOnStart", _autoInitOnStart);
    v("_particleCount", _particleCount);
    v("_autoGenerate", _autoGenerate);
    v("_autoGenerateCount", _autoGenerateCount);
    v("_autoGenerateMaxCount", _autoGenerateMaxCount);
    v("_particleOrigin", _particleOrigin);
    v("_particleList", _particleList);
    v("_spread_MinDistance", _spread_MinDistance);
    v("_spread_MaxDistance", _spread_MaxDistance);
    v("_spread_MinTimeLength", _spread_MinTimeLength);
    v("_spread_MaxTimeLength", _spread_MaxTimeLength);
    v("_spread_StartScale", _spread_StartScale);
    v("_spread_EndScale", _spread_EndScale);
    v("_spread_MoveCurve", _spread_MoveCurve);
    v("_spread_ScaleCurve", _spread_ScaleCurve);
    v("_spread_CenterPoint", _spread_CenterPoint);
    v("_absorb_MinTimeLength", _absorb_MinTimeLength);
    v("_absorb_MaxTimeLength", _absorb_MaxTimeLength);
    v("_absorb_EndScale", _absorb_EndScale);
    v("_absorb_MoveCurve", _absorb_MoveCurve);
    v("_absorb_ScaleCurve", _absorb_ScaleCurve);
    v("_absorb_CenterPoint", _absorb_CenterPoint);
}

void CurrencyEffector::Start() {
    if (_autoInitOnStart) Init();
}

engine::RectTransform* CurrencyEffector::OwnRect() {
    if (!_rtf) _rtf = GetComponent<engine::RectTransform>();
    return _rtf.get();
}

// The helper sits under the same parent as the icons, with anchors and pivot at the centre, so its
// anchored position is measured from the middle of this rect. It is inactive as it serves only for
// calculation.
void CurrencyEffector::MakeCalcSupport() {
    if (_calcSupportRTF) return;  // a second Init keeps the one it made
    engine::GameObject* support = engine::GameObject::Create("CalcSupport");
    support->SetActive(false);
    support->transform()->SetParent(transform(), false);
    auto* rect = support->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(engine::Vector2(0.5f, 0.5f));
    rect->SetAnchorMax(engine::Vector2(0.5f, 0.5f));
    rect->SetPivot(engine::Vector2(0.5f, 0.5f));
    support->transform()->SetLocalRotation(engine::Quaternion::identity);
    support->transform()->SetLocalScale(engine::Vector3::one);
    _calcSupportRTF = rect;
}

void CurrencyEffector::Init() {
    MakeCalcSupport();
    // Without a template no icons can be made, so the list is left as it was set.
    if (!_particleOrigin) return;
    std::erase_if(_particleList, [](const engine::Ref<CurrencyParticle>& p) { return p == nullptr; });
    // Dead entries are dropped first so they don't count as icons: with a count of 10 and 4 live
    // entries, 6 are added. A list that is already longer gives a negative number, which adds
    // nothing and removes nothing.
    AddParticles(_particleCount - static_cast<int>(_particleList.size()));
}

// Appends to the end of the list, which Calc_PlayInfos relies on to find the new icons. The answer
// is the number really made, which can be below the number wanted.
int CurrencyEffector::AddParticles(int wanted) {
    if (!_particleOrigin || wanted <= 0) return 0;
    const engine::GameObject& origin = *_particleOrigin->gameObject();
    int made = 0;
    for (; made < wanted; ++made) {
        engine::GameObject* copy = engine::World::Get().Instantiate(origin, transform(), false);
        // A template kept inactive in the scene would give icons that never show; a free icon is
        // hidden by being parked and transparent instead.
        copy->SetActive(true);
        auto* particle = copy->GetComponent<CurrencyParticle>();
        if (!particle) break;  // cannot happen for a template that is a particle; kept from looping on nothing
        // Puts the new icon into the same state that HideAllParticle and a finished flight leave
        // behind.
        particle->Init();
        _particleList.emplace_back(particle);
    }
    return made;
}

void CurrencyEffector::HideAllParticle() {
    // The coroutines go first, or a running flight would move and show the icons again after their
    // reset. Bursts under way end here, so their outstanding callbacks are not called.
    StopAllCoroutines();
    for (size_t i = 0; i < _particleList.size(); ++i) {
        if (CurrencyParticle* particle = _particleList[i].get()) {
            particle->Init();
        } else {
            engine::Debug::LogWarning("[CurrencyEffector - HideAllParticle] " + gameObject()->name + "'s ParticleList[" +
                                      std::to_string(i) + "] is null !");
        }
    }
}

void CurrencyEffector::SetSpreadPoint_FromUI(const engine::Vector3& worldPosition) {
    if (!_spread_CenterPoint) return;
    _spread_CenterPoint->transform()->SetPosition(worldPosition);
    const engine::Vector2 at = _spread_CenterPoint->anchoredPosition();
    // Setting a world position can leave a depth offset; this keeps x and y and puts the point
    // back into the plane of the UI.
    _spread_CenterPoint->SetAnchoredPosition3D(engine::Vector3(at.x, at.y, 0.0f));
}

void CurrencyEffector::SetAbsorbPoint_FromUI(const engine::Vector3& worldPosition) {
    if (!_absorb_CenterPoint) return;
    _absorb_CenterPoint->transform()->SetPosition(worldPosition);
    const engine::Vector2 at = _absorb_CenterPoint->anchoredPosition();
    _absorb_CenterPoint->SetAnchoredPosition3D(engine::Vector3(at.x, at.y, 0.0f));
}

// Moves the helper rect onto the target and reads its anchored position there, so the result is in
// the units the icons are placed with. The helper is shared, so its position holds only until the
// next call. A missing helper or target gives zero with a warning.
engine::Vector2 CurrencyEffector::Calc_WorldToAnchoredPos(const engine::RectTransform* target) {
    if (!_calcSupportRTF) {
        engine::Debug::LogWarning("[CurrencyEffector - Calc_WorldToAnchoredPos] _calcSupportRTF is null!");
        return engine::Vector2::zero;
    }
    if (!engine::IsAlive(target)) {
        engine::Debug::LogWarning("[CurrencyEffector - Calc_WorldToAnchoredPos] target is null!");
        return engine::Vector2::zero;
    }
    engine::RectTransform& support = *_calcSupportRTF;
    support.transform()->SetPosition(target->transform()->position());
    // From the target's pivot to its centre.
    const engine::Vector2 size = target->rect().size();
    // A target of 100 by 40 with its pivot at (0, 0) gives (50, 20); with a centred pivot the
    // offset is zero.
    const engine::Vector2 toCentre = size * 0.5f - engine::Vector2::Scale(size, target->pivot());
    support.SetAnchoredPosition(support.anchoredPosition() + toCentre);
    return support.anchoredPosition();
}

engine::RoutineHandle CurrencyEffector::Play(engine::Sprite* iconSprite, engine::Vector2 iconSize, int count,
                                             OnPlayAbsorb onPlayAbsorb, engine::RectTransform* spreadPoint) {
    return StartPlay({iconSprite, iconSize, count, std::move(onPlayAbsorb), nullptr}, spreadPoint);
}

// The null sprite makes PlanFrom leave the icons' picture and size alone, so the zero size is
// never applied.
engine::RoutineHandle CurrencyEffector::Play(int count, OnPlayAbsorb onPlayAbsorb, engine::RectTransform* spreadPoint) {
    return StartPlay({nullptr, engine::Vector2::zero, count, std::move(onPlayAbsorb), nullptr}, spreadPoint);
}

engine::RoutineHandle CurrencyEffector::Play(engine::Sprite* iconSprite, engine::Vector2 iconSize, int count,
                                             OnPlayAbsorb onPlayAbsorb, OnFinishAbsorb onFinishAbsorb,
                                             engine::RectTransform* spreadPoint) {
    return StartPlay({iconSprite, iconSize, count, std::move(onPlayAbsorb), std::move(onFinishAbsorb)}, spreadPoint);
}

engine::RoutineHandle CurrencyEffector::Play(int count, OnPlayAbsorb onPlayAbsorb, OnFinishAbsorb onFinishAbsorb,
                                             engine::RectTransform* spreadPoint) {
    return StartPlay({nullptr, engine::Vector2::zero, count, std::move(onPlayAbsorb), std::move(onFinishAbsorb)},
                     spreadPoint);
}

engine::RoutineHandle CurrencyEffector::StartPlay(PlayRequest request, engine::RectTransform* spreadPoint) {
    // Nothing is started for such a count: the handle is empty and neither callback is called.
    if (request.count <= 0) return {};
    // This moves the effect's own spread point, so later calls without a point start from the same
    // place.
    if (engine::IsAlive(spreadPoint)) SetSpreadPoint_FromUI(spreadPoint->transform()->position());
    return StartCoroutine(PlayRoutine(std::move(request)));
}

// The request is taken by value because the coroutine still needs its callbacks after the wait,
// when the caller's arguments are gone.
engine::Routine CurrencyEffector::PlayRoutine(PlayRequest request) {
    // Done before the planning, since the positions planned next are measured within this rect.
    if (engine::RectTransform* own = OwnRect()) own->SetSizeDelta(engine::Vector2::zero);
    const std::vector<SpreadInfo> planned = Calc_PlayInfos(request.iconSprite, request.iconSize, request.count);

    std::vector<engine::RoutineHandle> spreads;
    spreads.reserve(planned.size());
    float longestSpread = 0.0f;
    float shortestAbsorbDist = std::numeric_limits<float>::infinity();
    float longestAbsorbDist = 0.0f;
    for (const SpreadInfo& info : planned) {
        spreads.push_back(StartCoroutine(SpreadRoutine(info.Partial, info.SpreadEndPoint, info.SpraedTimeLength)));
        longestSpread = std::max(longestSpread, info.SpraedTimeLength);
        // The nearest and farthest end points of this burst form the range from which the absorb
        // times are worked out below.
        shortestAbsorbDist = std::min(shortestAbsorbDist, info.AbsorbDist);
        longestAbsorbDist = std::max(longestAbsorbDist, info.AbsorbDist);
    }

    // No icon was free and none could be made. Both callbacks still run, with zero times, so a
    // caller that updates its balance in them isn't left waiting.
    if (planned.empty()) {
        if (request.onPlayAbsorb) Guarded("Play", [&] { request.onPlayAbsorb(0.0f, 0.0f); });
        if (request.onFinishAbsorb) Guarded("Play", request.onFinishAbsorb);
        co_return;
    }

    // All absorb flights start together after the slowest spread; icons that arrive earlier wait
    // at their end points.
    co_await engine::WaitForSeconds(longestSpread);

    // Shared ownership, because this routine ends while the flights still count down. It starts at
    // the number of icons planned, which can be lower than the number requested.
    auto remaining = std::make_shared<int>(static_cast<int>(planned.size()));
    float shortestAbsorb = std::numeric_limits<float>::infinity();
    float longestAbsorb = 0.0f;
    for (size_t i = 0; i < planned.size(); ++i) {
        const SpreadInfo& info = planned[i];
        // The flight out is over; its last frame must not overwrite the flight in.
        StopCoroutine(spreads[i]);
        const float absorbTime = util::MathUtil::Lerp_Percent_Between_A_and_B(
            shortestAbsorbDist, longestAbsorbDist, info.AbsorbDist, _absorb_MinTimeLength, _absorb_MaxTimeLength);
        StartCoroutine(AbsorbRoutine(info.Partial, info.AbosrbEndPoint, absorbTime, remaining, request.onFinishAbsorb));
        shortestAbsorb = std::min(shortestAbsorb, absorbTime);
        longestAbsorb = std::max(longestAbsorb, absorbTime);
    }
    // Tells the caller the shortest and longest flight times, so it can time its own animation to
    // the icons' arrival.
    if (request.onPlayAbsorb) Guarded("Play", [&] { request.onPlayAbsorb(shortestAbsorb, longestAbsorb); });
}

// Plans up to count icons, first from those already in the list and then from newly made ones. The
// result may be shorter than count when icons are in use or the list has reached its limit.
std::vector<CurrencyEffector::SpreadInfo> CurrencyEffector::Calc_PlayInfos(engine::Sprite* iconSprite,
                                                                           engine::Vector2 iconSize, int count) {
    const engine::Vector2 centre = Calc_WorldToAnchoredPos(_spread_CenterPoint.get());
    const engine::Vector2 absorbPoint = Calc_WorldToAnchoredPos(_absorb_CenterPoint.get());
    float angle = 0.0f;
    std::vector<SpreadInfo> planned;
    // The limit keeps a huge count from reserving memory for icons that can't exist: a count of
    // 1000000 with a maximum of 30 reserves 31.
    planned.reserve(static_cast<size_t>(std::min(count, std::max(_autoGenerateMaxCount, 0) + 1)));

    const size_t existing = _particleList.size();
    if (existing > 0) {
        // Starts after the icon looked at last, wrapping around, so bursts take turns through the
        // list: after index 4 of 5 comes 0.
        const size_t start = (static_cast<size_t>(std::max(_lastUsedPartialIndex, 0)) + 1) % existing;
        PlanFrom(0, existing, start, count, iconSprite, iconSize, centre, absorbPoint, angle, planned);
    }

    const int missing = count - static_cast<int>(planned.size());
    const int listSize = static_cast<int>(_particleList.size());
    if (missing > 0 && _autoGenerate && listSize < _autoGenerateMaxCount && _autoGenerateCount > 0) {
        // New icons come in whole batches up to the limit. With 7 missing and batches of 5 there
        // are 2 steps, so 10 are wanted; with 24 in the list and a limit of 30 only 6 are made.
        const int steps = (missing + _autoGenerateCount - 1) / _autoGenerateCount;
        const int wanted = std::min(_autoGenerateCount * steps, _autoGenerateMaxCount - listSize);
        const size_t first = _particleList.size();
        AddParticles(wanted);
        // Looks only at the new entries, as the others have just been gone through. The angle is
        // passed on, so the new icons continue around the circle from the last one.
        PlanFrom(first, _particleList.size(), first, missing, iconSprite, iconSize, centre, absorbPoint, angle, planned);
    }
    return planned;
}

// Walks once through the entries from begin up to end, taking free icons until count is reached.
// The start must lie within that range, as the subtraction is unsigned. An empty range skips the
// loop, so the remainder by zero is never computed.
void CurrencyEffector::PlanFrom(size_t begin, size_t end, size_t start, int count, engine::Sprite* iconSprite,
                                engine::Vector2 iconSize, engine::Vector2 centre, engine::Vector2 absorbPoint,
                                float& angle, std::vector<SpreadInfo>& planned) {
    const size_t length = end - begin;
    int wanted = count;
    for (size_t looked = 0; looked < length && wanted > 0; ++looked) {
        // With begin 0, end 5 and start 3 the order is 3, 4, 0, 1, 2.
        const size_t index = begin + (start - begin + looked) % length;
        // Recorded for skipped icons too, so the next burst begins after the last one looked at.
        _lastUsedPartialIndex = static_cast<int>(index);
        CurrencyParticle* particle = _particleList[index].get();
        if (!particle || particle->IsUsed()) continue;

        angle += engine::Random::Range(kMinAngleStep, kMaxAngleStep);
        const float distance = engine::Random::Range(_spread_MinDistance, _spread_MaxDistance);
        SpreadInfo info;
        info.Partial = particle;
        // With the centre at (0, 0), an angle of 0.5 and a distance of 100, the icon ends near
        // (88, 48).
        info.SpreadEndPoint = centre + engine::Vector2(std::cos(angle), std::sin(angle)) * distance;
        info.SpraedTimeLength = util::MathUtil::Lerp_Percent_Between_A_and_B(
            _spread_MinDistance, _spread_MaxDistance, distance, _spread_MinTimeLength, _spread_MaxTimeLength);
        // Measured from the end of the spread, where the flight in is planned to begin.
        info.AbsorbDist = (info.SpreadEndPoint - absorbPoint).magnitude();
        info.AbosrbEndPoint = absorbPoint;

        if (iconSprite) {
            particle->SetIconSprite(iconSprite);
            particle->SetSizeDelta(iconSize);
        }
        particle->SetAnchoredPosition(centre);
        // Invisible until SpreadRoutine sets the start scale and full alpha.
        particle->SetLocalScale(0.0f);
        particle->SetAlpha(0.0f);
        // Has to come before the flights start, since both routines stop as soon as IsUsed is
        // false; it also keeps another burst from taking this icon.
        particle->Use();
        planned.push_back(info);
        --wanted;
    }
}

engine::Routine CurrencyEffector::SpreadRoutine(engine::Ref<CurrencyParticle> particle, engine::Vector2 end,
                                                float timeLength) {
    if (!particle) co_return;
    const engine::Vector2 start = particle->AnchoredPosition();
    particle->SetLocalScale(_spread_StartScale);
    particle->SetAlpha(1.0f);
    float elapsed = 0.0f;
    while (true) {
        // Time is added before the first step, so the icon already moves in the frame the routine
        // starts.
        elapsed += engine::Time::deltaTime;
        // Checked again each frame, because the icon may be destroyed or reset while the routine
        // was waiting.
        if (!particle || !particle->IsUsed()) co_return;
        // A length of 0.5 with 0.125 elapsed gives 0.25. A length of zero gives 1 at once, which
        // avoids the division and ends the flight in a single step.
        const float t = timeLength > 0.0f ? elapsed / timeLength : 1.0f;
        // The curve's result is clamped, so a curve that overshoots can't carry the icon past its
        // end point.
        particle->SetAnchoredPosition(engine::Vector2::Lerp(start, end, engine::Mathf::Clamp01(_spread_MoveCurve.Evaluate(t))));
        particle->SetLocalScale(engine::Mathf::Lerp(_spread_StartScale, _spread_EndScale,
                                                    engine::Mathf::Clamp01(_spread_ScaleCurve.Evaluate(t))));
        if (elapsed >= timeLength) co_return;
        co_await engine::NextFrame();
    }
}

engine::Routine CurrencyEffector::AbsorbRoutine(engine::Ref<CurrencyParticle> particle, engine::Vector2 end,
                                                float timeLength, std::shared_ptr<int> remaining,
                                                OnFinishAbsorb onFinishAbsorb) {
    if (!particle) co_return;
    // Read from the icon instead of the plan, as its flight out may have been stopped just short
    // of its end.
    const engine::Vector2 start = particle->AnchoredPosition();
    float elapsed = 0.0f;
    while (true) {
        elapsed += engine::Time::deltaTime;
        // An icon lost on the way ends its flight here without raising the absorb event.
        if (!particle || !particle->IsUsed()) co_return;
        const float t = timeLength > 0.0f ? elapsed / timeLength : 1.0f;
        particle->SetAnchoredPosition(engine::Vector2::Lerp(start, end, engine::Mathf::Clamp01(_absorb_MoveCurve.Evaluate(t))));
        // Begins at the scale the spread ends with, so the size doesn't jump between the two
        // flights.
        particle->SetLocalScale(engine::Mathf::Lerp(_spread_EndScale, _absorb_EndScale,
                                                    engine::Mathf::Clamp01(_absorb_ScaleCurve.Evaluate(t))));
        if (elapsed >= timeLength) break;
        co_await engine::NextFrame();
    }
    // The reset comes before the event, so a listener that starts another burst can already reuse
    // this icon.
    particle->Init();
    _onAbsorbPartial.Raise();
    // The countdown goes on even without a callback. For the last icon the absorb event comes
    // first, then the finish callback.
    if (--*remaining == 0 && onFinishAbsorb) Guarded("Play", onFinishAbsorb);
}

}  // namespace shell
