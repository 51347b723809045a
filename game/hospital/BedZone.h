#pragma once
// The zone around a bed: its gauge fills while the player (standing still) or a hired nurse treats the
// bed's patient; when full the treatment is over: the bed pays, the patient gets up, and OnGaugeFilled
// is raised.
#include <array>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/zones/GaugeZone.h"

namespace game {

class Bed;

class BedZone : public GaugeZone {
    ENGINE_TYPE(BedZone)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    Bed* bed() const;
    bool canvasScaled() const { return _canvasScaled; }

    // OnGaugeFilled: subscribers are identified by object and operation, like an event's handlers. A
    // handler added twice is called twice; removing takes out one subscription. A subscriber whose
    // object is destroyed is skipped.
    template <class T>
    void AddOnGaugeFilled(T* subscriber, void (T::*handler)()) {
        _onGaugeFilled.push_back(
            Subscription{engine::Ref<engine::Object>(subscriber), KeyOf(subscriber, handler), &Call<T>});
    }
    template <class T>
    void RemoveOnGaugeFilled(T* subscriber, void (T::*handler)()) {
        RemoveSubscription(KeyOf(subscriber, handler));
    }
    int OnGaugeFilledCount() const { return static_cast<int>(_onGaugeFilled.size()); }

protected:
    void Update() override;
    bool CheckZoneCondition() override;
    void PlayerLeavesZone() override;
    bool CanProcessGauge() override;
    void PerformGaugeAction() override;

private:
    struct HandlerKey {
        const void* object = nullptr;
        const std::type_info* type = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> operation{};
        bool operator==(const HandlerKey& other) const {
            return object == other.object && *type == *other.type && operation == other.operation;
        }
    };
    struct Subscription {
        engine::Ref<engine::Object> owner;
        HandlerKey key;
        void (*call)(const HandlerKey&);  // calls the handler the key names on its object
    };
    template <class T>
    static HandlerKey KeyOf(T* subscriber, void (T::*handler)()) {
        static_assert(sizeof(handler) <= sizeof(HandlerKey::operation));
        HandlerKey key{subscriber, &typeid(T), {}};
        std::memcpy(key.operation.data(), &handler, sizeof(handler));
        return key;
    }
    // The key keeps the subscriber and its handler, so a subscription needs no closure of its own.
    template <class T>
    static void Call(const HandlerKey& key) {
        void (T::*handler)();
        std::memcpy(&handler, key.operation.data(), sizeof(handler));
        (static_cast<T*>(const_cast<void*>(key.object))->*handler)();
    }
    void RemoveSubscription(const HandlerKey& key);
    void RaiseOnGaugeFilled();
    engine::Routine ScaleCanvas(float target);

    engine::Ref<engine::Canvas> _zoneCanvas;
    bool _canvasScaled = false;
    engine::Ref<Bed> _bed;
    std::vector<Subscription> _onGaugeFilled;
    std::vector<Subscription> _raising;  // storage for the copy a raise calls, kept between raises
};

}  // namespace game
