/*
 * Keeps a settled balance and a list of gains still counting up, and puts the two together on
 * screen. Enabling a display adds it to a static group keyed by its concrete type and registers a
 * callback that refreshes the whole group. Refresh then either snaps to the balance or queues the
 * rise as a gain, which ObtainRoutine times by the effector's flight, counts up and folds into the
 * settled balance. Disabling leaves the group and unregisters the same callback.
 */
#include "shell/hud/CurrencyHUD.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace shell {

namespace {
// How long a gain counts up at least, in seconds.
constexpr float kCountUpLength = 0.25f;
}  // namespace

template <class Traits>
std::unordered_map<std::type_index, typename CurrencyHUD<Traits>::HUDInfos>& CurrencyHUD<Traits>::_hudDict() {
    // A function-local static gives each Traits its own dictionary, built on first use.
    static std::unordered_map<std::type_index, HUDInfos> dict;
    return dict;
}

template <class Traits>
CurrencyHUD<Traits>* CurrencyHUD<Traits>::GetFocusedHUD(std::type_index type) {
    const auto it = _hudDict().find(type);
    if (it == _hudDict().end()) return nullptr;
    const auto& list = it->second.List;
    for (auto hud = list.rbegin(); hud != list.rend(); ++hud)
        if (*hud) return hud->get();
    return nullptr;
}

template <class Traits>
void CurrencyHUD<Traits>::RefreshAll(std::type_index type, const Value& value, bool force) {
    const auto it = _hudDict().find(type);
    if (it == _hudDict().end()) return;
    HUDInfos& infos = it->second;
    // Each enabled display registers its own callback, so one change can arrive here once per
    // display; the frame stamp lets only the first through. A forced call sets the stamp too, so
    // it also blocks unforced calls later in that frame.
    if (!force && infos.LastRefreshFrame == engine::Time::frameCount) return;
    infos.LastRefreshFrame = engine::Time::frameCount;
    // A copy: refreshing runs the displays' own code, which may enable or disable displays.
    const std::vector<engine::Ref<CurrencyHUD>> list = infos.List;
    bool animated = false;
    // The list is in enabling order, so walking it backwards reaches the newest display first.
    // `animated` is passed as useSkipAnim: false for the first live display, true for the rest. A
    // dead reference doesn't use up the animated turn.
    for (auto hud = list.rbegin(); hud != list.rend(); ++hud) {
        if (!*hud) continue;
        (*hud)->Refresh(value, animated);
        animated = true;
    }
}

template <class Traits>
void CurrencyHUD<Traits>::ClearGroups() {
    _hudDict().clear();
}

template <class Traits>
void CurrencyHUD<Traits>::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_useAbsorbFx", _useAbsorbFx);
    v("_minFxMaxCountPerObtain", _minFxMaxCountPerObtain);
    v("_maxFxMaxCountPerObtain", _maxFxMaxCountPerObtain);
    v("_fxCountPerValue", _fxCountPerValue);
    v("_fx", _fx);
    v("_icon", _icon);
    v("_iconAnim", _iconAnim);
    v("_valueTMP", _valueTMP);
}

template <class Traits>
void CurrencyHUD<Traits>::Awake() {
    _obtainInfos.clear();
    if (_fx) {
        _fx->Init();
        _absorbToken = _fx->OnAbsorbParticle().Add([this] { OnAbsorbParticle(); });
    }
    _AfterCreate();
}

template <class Traits>
void CurrencyHUD<Traits>::OnEnable() {
    _hudDict()[GroupType()].List.emplace_back(this);
    const std::type_index type = GroupType();
    // Captures the type rather than the display, so the callback serves the group and holds no
    // pointer to this object.
    _onValueChanged = [type](const Value& value) { RefreshAll(type, value, false); };
    RegistEvent(_onValueChanged);
    Refresh(GetCurrencyValue_FromUserData(), true);
    _AfterEnable();
}

template <class Traits>
void CurrencyHUD<Traits>::Start() {
    _AfterFirstEnable();
}

template <class Traits>
void CurrencyHUD<Traits>::OnDisable() {
    _BeforeDisable();
    // Looks the group up with find, as ClearGroups may already have removed it and operator[]
    // would create it again.
    if (const auto it = _hudDict().find(GroupType()); it != _hudDict().end())
        std::erase_if(it->second.List, [this](const engine::Ref<CurrencyHUD>& hud) { return hud.get() == this || !hud; });
    UnregistEvent(_onValueChanged);
}

template <class Traits>
void CurrencyHUD<Traits>::OnDestroy() {
    // Effector tokens start at 1, so 0 means that no listener was added.
    if (_fx && _absorbToken != 0) _fx->OnAbsorbParticle().Remove(_absorbToken);
    _absorbToken = 0;
    _obtainInfos.clear();
    _AfterDestroy();
}

template <class Traits>
void CurrencyHUD<Traits>::Refresh(bool useSkipAnim) {
    Refresh(GetCurrencyValue_FromUserData(), useSkipAnim);
}

template <class Traits>
void CurrencyHUD<Traits>::Refresh(const Value& value, bool useSkipAnim) {
    if (useSkipAnim) {
        // The gains' routines go first: they hold places in the list that is cleared next.
        StopAllCoroutines();
        if (_fx) _fx->HideAllParticle();
        _obtainInfos.clear();
        _value = value;
        Show();
        return;
    }
    // Measured against the settled balance plus the gains still pending, so a rise already being
    // animated isn't counted twice. With 100 settled and 30 pending, a new balance of 150 queues
    // 20. A balance of 120 gives -10, which lowers the settled part to 90 at once while the 30
    // keeps counting.
    const Value gain = Traits::Difference(value, Traits::Pending(_value, _obtainInfos));
    if (Traits::IsPositive(gain) && gameObject()->activeInHierarchy()) {
        // The routine keeps an iterator to its own entry; std::list leaves it valid while other
        // gains are added or erased.
        _obtainInfos.push_back(Obtain{{}, gain});
        StartCoroutine(ObtainRoutine(std::prev(_obtainInfos.end())));
    } else {
        _value = Traits::Add(_value, gain);
        Show();
    }
}

template <class Traits>
engine::Routine CurrencyHUD<Traits>::ObtainRoutine(typename std::list<Obtain>::iterator gain) {
    float length = kCountUpLength;
    bool flown = false;
    if (_useAbsorbFx && _fx) {
        engine::Sprite* icon = nullptr;
        engine::Vector2 size = engine::Vector2::zero;
        if (_fxIcon) {
            icon = _fxIcon.get();
            size = _fxSize;
        } else if (_icon && _icon->sprite) {
            icon = _icon->sprite.get();
            if (engine::RectTransform* rect = _icon->rectTransform()) size = rect->rect().size();
        }
        const int count = Traits::IconCount(gain->Target, _fxCountPerValue, _minFxMaxCountPerObtain, _maxFxMaxCountPerObtain);
        struct Absorb {
            bool came = false;
            float wait = 0.0f;
            float length = kCountUpLength;
        };
        // Shared with the callback, whose copies may outlive this routine when a skip stops it.
        auto absorb = std::make_shared<Absorb>();
        auto onPlayAbsorb = [absorb](float minAbsorbTime, float maxAbsorbTime) {
            absorb->came = true;
            absorb->wait = minAbsorbTime;
            // Arrivals at 0.5 and 1.1 seconds give a wait of 0.5 and a count of 0.6. A single icon
            // has equal times, so the minimum of 0.25 applies.
            absorb->length = std::max(kCountUpLength, maxAbsorbTime - minAbsorbTime);
        };
        const engine::RoutineHandle play =
            icon ? _fx->Play(icon, size, count, onPlayAbsorb) : _fx->Play(count, onPlayAbsorb);
        // A play that could not start, or was cut short, never calls back: the gain then counts up
        // as if there were no effector rather than waiting for ever.
        while (!absorb->came && play.IsRunning()) co_await engine::NextFrame();
        if (absorb->came) {
            flown = true;
            length = absorb->length;
            if (absorb->wait > 0.0f) co_await engine::WaitForSeconds(absorb->wait);
        }
    }

    float elapsed = 0.0f;
    while (true) {
        elapsed += engine::Time::deltaTime;
        gain->Current = Traits::CountedPart(gain->Target, elapsed, length);
        Show();
        // Without a flight no icon lands, so each counting frame stands in for a landing; the
        // intervals in OnAbsorbParticle thin these out.
        if (_useAbsorbFx && !flown) OnAbsorbParticle();
        if (elapsed >= length) break;
        co_await engine::NextFrame();
    }
    // No Show between these two steps, or the gain would appear both as settled and as pending.
    // The erase ends the iterator's validity, so it must be its last use.
    _value = Traits::Add(_value, gain->Target);
    _obtainInfos.erase(gain);
    Show();
}

template <class Traits>
void CurrencyHUD<Traits>::Show() {
    const Value shown = Traits::Shown(_value, _obtainInfos);
    if (_valueTMP) _valueTMP->SetText(ValueToString(shown));
    _ApplyValue_ForUI(shown);
}

template <class Traits>
void CurrencyHUD<Traits>::OnAbsorbParticle() {
    const float now = engine::Time::time;
    // Pulse and haptic keep separate clocks. At an interval of 0.1, landings at 0, 0.05 and 0.12
    // seconds pulse on the first and third, while the hook below runs for all three.
    if (now - _lastAnimAt > Interval_Anim()) {
        PlayIconAnim();
        _lastAnimAt = now;
    }
    if (now - _lastHapticAt > Interval_Haptic()) {
        PlayHaptic();
        _lastHapticAt = now;
    }
    _OnAbsorbParticle();
}

template <class Traits>
void CurrencyHUD<Traits>::PlayIconAnim() {
    if (!_iconAnim) return;
    _iconAnim->Stop();
    _iconAnim->Play();
}

template <class Traits>
void CurrencyHUD<Traits>::SetAbsorbPoint_FromUI(const engine::Vector3& worldPosition) {
    if (_fx) _fx->SetAbsorbPoint_FromUI(worldPosition);
}

template <class Traits>
void CurrencyHUD<Traits>::SetSpreadPoint_FromUI(const engine::Vector3& worldPosition) {
    if (_fx) _fx->SetSpreadPoint_FromUI(worldPosition);
}

template <class Traits>
void CurrencyHUD<Traits>::SetFxInfo(engine::Sprite* icon, engine::Vector2 size) {
    _fxIcon = icon;
    _fxSize = size;
}

template <class Traits>
void CurrencyHUD<Traits>::ClearFxInfo() {
    // With no override icon, the next gain falls back to the sprite and size of `_icon`.
    _fxIcon = nullptr;
    _fxSize = engine::Vector2::zero;
}

// The member bodies live in this source file, so a new Traits needs its own instantiation here to
// link.
template class CurrencyHUD<Int32Currency>;
template class CurrencyHUD<BigIntegerCurrency>;

}  // namespace shell
