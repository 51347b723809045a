#pragma once
// A concrete coin display: shows a CurrencyCounter's balance, flies icons for its gains and gives a
// haptic tick as they land.
#include "engine/scene/GameObject.h"
#include "shell/hud/CurrencyCounter.h"
#include "shell/hud/CurrencyHUD.h"

namespace shell {

class CounterCurrencyHUD final : public CurrencyHUDBase {
    ENGINE_TYPE(CounterCurrencyHUD)
public:
    engine::Ref<CurrencyCounter> _counter;  // scene-set: the balance shown

    void Fields(engine::FieldVisitor& v) override {
        CurrencyHUDBase::Fields(v);
        v("_counter", _counter);
    }

protected:
    void _AfterDestroy() override {}
    void _AfterFirstEnable() override {}
    void _OnAbsorbParticle() override {}
    void PlayHaptic() override;
    void RegistEvent(const ValueChanged& callback) override;
    void UnregistEvent(const ValueChanged& callback) override;
    void _ApplyValue_ForUI(const Value&) override {}
    Value GetCurrencyValue_FromUserData() override { return _counter ? _counter->Value() : 0; }
};

}  // namespace shell
