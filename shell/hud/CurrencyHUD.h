#pragma once
// A display of one currency's balance that animates gains: when the balance rises, the effector bursts
// icons out and flies them into the display's icon, and the number counts up from the first arrival to
// the last, with the icon pulsing and a haptic tick as icons land. A fall is shown at once.
//
// Two forms share this code: CurrencyHUDBase (a 32-bit balance) and CurrencyHUDBase_BigInt (a
// big-integer one). Both are abstract: a concrete display ties one to a data source by providing
// GetCurrencyValue_FromUserData, RegistEvent / UnregistEvent, PlayHaptic and the other hooks below.
//
// Several displays of one concrete type may be enabled at once. The data source's value-changed
// callback refreshes the whole group, at most once a frame: the display enabled last animates the gain,
// the others jump to the new balance.
#include <functional>
#include <list>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "shell/hud/CurrencyEffector.h"
#include "shell/hud/CurrencyValue.h"

namespace shell {

template <class Traits>
class CurrencyHUD : public engine::Component {
public:
    using Value = typename Traits::Value;
    using Obtain = typename Traits::Obtain;
    // The one callback a display hands to its data source; RegistEvent and UnregistEvent always get the
    // same object, so a data source may recognise it by its address.
    using ValueChanged = std::function<void(const Value& newValue)>;

    struct HUDInfos {
        int LastRefreshFrame = -1;
        std::vector<engine::Ref<CurrencyHUD>> List;  // enabled displays, in enabling order
    };

    // The display of this concrete type enabled last, or null.
    static CurrencyHUD* GetFocusedHUD(std::type_index type);
    template <class T>
    static T* GetFocusedHUD() {
        return dynamic_cast<T*>(GetFocusedHUD(std::type_index(typeid(T))));
    }
    // Refreshes every enabled display of the type: the one enabled last with animation, the others
    // without. Unless forced, only the first call of a frame for a type does anything.
    static void RefreshAll(std::type_index type, const Value& value, bool force);
    // Forgets every group (for a fresh runtime: the displays are gone and frame numbers start again).
    static void ClearGroups();

    void Refresh(bool useSkipAnim);
    void Refresh(const Value& value, bool useSkipAnim);

    void SetAbsorbPoint_FromUI(const engine::Vector3& worldPosition);
    void SetSpreadPoint_FromUI(const engine::Vector3& worldPosition);
    void SetFxInfo(engine::Sprite* icon, engine::Vector2 size);
    void ClearFxInfo();

    bool UseAbsorbFx() const { return _useAbsorbFx; }
    void SetUseAbsorbFx(bool value) { _useAbsorbFx = value; }
    // The settled balance and the one on screen (which includes the counted part of pending gains).
    const Value& SettledValue() const { return _value; }
    Value ShownValue() const { return Traits::Shown(_value, _obtainInfos); }
    int PendingGainCount() const { return static_cast<int>(_obtainInfos.size()); }

    // Called for every landing icon (and every count-up frame when there is no effector).
    void OnAbsorbParticle();

    virtual float Interval_Anim() const { return 0.1f; }
    virtual float Interval_Haptic() const { return 0.1f; }

    // Scene-set.
    bool _useAbsorbFx = true;
    int _minFxMaxCountPerObtain = 1;
    int _maxFxMaxCountPerObtain = 30;
    float _fxCountPerValue = 0.8f;
    engine::Ref<CurrencyEffector> _fx;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Animation> _iconAnim;
    engine::Ref<engine::Text> _valueTMP;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void _AfterCreate() {}
    virtual void _AfterDestroy() = 0;
    virtual void _AfterEnable() {}
    virtual void _BeforeDisable() {}
    virtual void _AfterFirstEnable() = 0;
    virtual void _OnAbsorbParticle() = 0;
    virtual void PlayIconAnim();
    virtual void PlayHaptic() = 0;
    virtual void RegistEvent(const ValueChanged& callback) = 0;
    virtual void UnregistEvent(const ValueChanged& callback) = 0;
    virtual void _ApplyValue_ForUI(const Value& value) = 0;
    virtual Value GetCurrencyValue_FromUserData() = 0;
    virtual std::string ValueToString(const Value& value) { return Traits::ToString(value); }

private:
    engine::Routine ObtainRoutine(typename std::list<Obtain>::iterator gain);
    void Show();
    std::type_index GroupType() const { return std::type_index(typeid(*this)); }

    static std::unordered_map<std::type_index, HUDInfos>& _hudDict();

    Value _value{};
    // Far in the past, so that the first landing always pulses and ticks.
    float _lastAnimAt = -1e30f;
    float _lastHapticAt = -1e30f;
    engine::Ref<engine::Sprite> _fxIcon;
    engine::Vector2 _fxSize;
    std::list<Obtain> _obtainInfos;
    ValueChanged _onValueChanged;
    int _absorbToken = 0;
};

using CurrencyHUDBase = CurrencyHUD<Int32Currency>;
using CurrencyHUDBase_BigInt = CurrencyHUD<BigIntegerCurrency>;

extern template class CurrencyHUD<Int32Currency>;
extern template class CurrencyHUD<BigIntegerCurrency>;

}  // namespace shell
