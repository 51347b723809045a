#pragma once
// A balance kept by a scene component, for screens that have no game data behind their currency (the
// gallery's coin counter): buttons raise it through "Add", and displays listen to its changes. The
// balance stays within 0 and the largest 32-bit value.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace shell {

class CurrencyCounter final : public engine::Component {
    ENGINE_TYPE(CurrencyCounter)
public:
    using Listener = std::function<void(const int& newValue)>;

    int Value() const { return _value; }
    // Adds (or, negative, takes away) and tells the listeners when the balance changed.
    void Add(int amount);
    // Listeners are known by their address: the same object must be handed to Remove.
    void AddListener(const Listener* listener);
    void RemoveListener(const Listener* listener);
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("_value", _value);
    }
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("Add", &CurrencyCounter::Add);
    }

private:
    int _value = 0;  // scene-set: the starting balance
    std::vector<const Listener*> _listeners;
};

}  // namespace shell
