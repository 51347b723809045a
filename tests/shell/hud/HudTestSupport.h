#pragma once
// A small screen for the currency display's tests: an overlay canvas holding an effector with a spread
// and an absorb point, a particle template outside the scene, and concrete displays of both kinds tied
// to plain wallets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Haptics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "engine/view/Screen.h"
#include "shell/hud/CurrencyHUD.h"
#include "shell/hud/Register.h"

namespace shell::test {

// A currency's data source: a balance and the displays listening to its changes.
template <class Value>
struct Wallet {
    using Callback = std::function<void(const Value&)>;
    Value value{};
    std::vector<const Callback*> listeners;
    void Set(const Value& v) {
        value = v;
        const auto copy = listeners;
        for (const Callback* listener : copy) (*listener)(v);
    }
};

// What a concrete display adds: its wallet, a haptic tick, and counters of the hooks.
template <class Base>
class WalletHUD : public Base {
public:
    using Value = typename Base::Value;
    Wallet<Value>* wallet = nullptr;
    int absorbed = 0;
    int applied = 0;
    Value lastApplied{};

protected:
    void _AfterDestroy() override {}
    void _AfterFirstEnable() override {}
    void _OnAbsorbParticle() override { ++absorbed; }
    void PlayHaptic() override { engine::Haptics::Tick(); }
    void RegistEvent(const typename Base::ValueChanged& callback) override { wallet->listeners.push_back(&callback); }
    void UnregistEvent(const typename Base::ValueChanged& callback) override { std::erase(wallet->listeners, &callback); }
    void _ApplyValue_ForUI(const Value& value) override {
        ++applied;
        lastApplied = value;
    }
    Value GetCurrencyValue_FromUserData() override { return wallet->value; }
};

class CoinHUD final : public WalletHUD<CurrencyHUDBase> {
    ENGINE_TYPE(CoinHUD)
};
class OtherCoinHUD final : public WalletHUD<CurrencyHUDBase> {
    ENGINE_TYPE(OtherCoinHUD)
};
class GemHUD final : public WalletHUD<CurrencyHUDBase_BigInt> {
    ENGINE_TYPE(GemHUD)
};

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        engine::Screen::ResetToDefaults();
        engine::RegisterViewTypes();
        engine::RegisterUiTypes();
        RegisterHudTypes();
        CurrencyHUDBase::ClearGroups();
        CurrencyHUDBase_BigInt::ClearGroups();
        engine::Haptics::ResetCount();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        spreadPoint = Element("SpreadPoint", canvas, {0, -300});
        absorbPoint = Element("AbsorbPoint", canvas, {400, 800});
        Frames(1);  // the clocks run: every case starts inside a frame, as game code does
    }
    void TearDown() override {
        engine::ResetRuntime();
        CurrencyHUDBase::ClearGroups();
        CurrencyHUDBase_BigInt::ClearGroups();
    }

    static void Frames(int count = 1, float dt = 1.0f / 64.0f) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }
    static engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                                          engine::Vector2 size = {80, 80}) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetParent(parent->transform(), false);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        return rect;
    }

    // An icon template outside the scene, as a template asset would be.
    CurrencyParticle* ParticleTemplate() {
        if (template_) return template_->GetComponent<CurrencyParticle>();
        engine::GameObject* object = engine::GameObject::CreateDetached("Coin");
        auto* particle = object->AddComponent<CurrencyParticle>();
        particle->_rectTransform = object->AddComponent<engine::RectTransform>();
        particle->_icon = object->AddComponent<engine::Image>();
        particle->_group = object->AddComponent<engine::CanvasGroup>();
        template_ = object;
        return particle;
    }

    // An effector on the canvas, set up with `particleCount` icons.
    CurrencyEffector* Effector(int particleCount = 100, bool init = true) {
        engine::RectTransform* rect = Element("Effector", canvas, {0, 0}, {500, 500});
        auto* effector = rect->gameObject()->AddComponent<CurrencyEffector>();
        effector->_particleCount = particleCount;
        effector->_particleOrigin = ParticleTemplate();
        effector->_spread_CenterPoint = spreadPoint;
        effector->_absorb_CenterPoint = absorbPoint;
        if (init) effector->Init();
        return effector;
    }

    // A display of type T on the canvas, with a label, tied to `wallet`, enabled after its fields are set.
    template <class T>
    T* Display(Wallet<typename T::Value>& wallet, CurrencyEffector* fx, const std::string& name = "HUD") {
        engine::GameObject* object = engine::GameObject::CreateDetached(name);
        auto* hud = object->AddComponent<T>();
        hud->wallet = &wallet;
        hud->_fx = fx;
        engine::GameObject* label = engine::GameObject::CreateDetached(name + "Label");
        hud->_valueTMP = label->AddComponent<engine::Text>();
        engine::World::LinkParent(*label->transform(), object->transform());
        engine::World::LinkParent(*object->transform(), canvas->transform());
        engine::World::Get().Attach(object);
        return hud;
    }

    static int UsedCount(const CurrencyEffector& fx) {
        int used = 0;
        for (const auto& p : fx._particleList)
            if (p && p->IsUsed()) ++used;
        return used;
    }

    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries())
            if (entry.type == engine::LogType::Warning) lines.push_back(entry.condition);
        return lines;
    }

    // The data sources outlive the displays, which let go of them when the runtime is reset.
    Wallet<int> coins;
    Wallet<mpz_class> gems;
    engine::LogCapture log;
    engine::GameObject* canvas = nullptr;
    engine::RectTransform* spreadPoint = nullptr;
    engine::RectTransform* absorbPoint = nullptr;
    engine::GameObject* template_ = nullptr;
};

}  // namespace shell::test
