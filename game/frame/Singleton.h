#pragma once
// Scene singletons: each manager registers itself in its creation step and is reached as T::Instance().
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

template <class T>
class StaticInstance : public engine::Component {
public:
    // The registered component, or null before registration, after quit, or once it is destroyed.
    static T* Instance() { return instance_.get(); }

protected:
    void Awake() override { instance_ = engine::Ref<T>(static_cast<T*>(this)); }
    void OnApplicationQuit() override {
        instance_ = nullptr;
        engine::Object::Destroy(gameObject());
    }

    static inline engine::Ref<T> instance_;
};

template <class T>
class Singleton : public StaticInstance<T> {
protected:
    // A second one destroys its own object and leaves the first registered.
    void Awake() override {
        T* registered = StaticInstance<T>::Instance();
        if (registered && registered != static_cast<T*>(this)) {
            engine::Object::Destroy(this->gameObject());
            return;
        }
        StaticInstance<T>::Awake();
    }
    // True when this component is the registered one (not a duplicate on its way out).
    bool IsRegistered() const { return StaticInstance<T>::Instance() == static_cast<const T*>(this); }
};

template <class T>
class PersistentSingleton : public Singleton<T> {
protected:
    void Awake() override {
        Singleton<T>::Awake();
        engine::Object::DontDestroyOnLoad(this->gameObject());
    }
};

}  // namespace game
