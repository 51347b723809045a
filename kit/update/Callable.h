#pragma once
// The kit's callable: a function that knows who it is. Listeners, update callbacks, delayed calls and
// tweens are found again by their callable, and two callables are the same one when they are the same
// function bound to the same object:
//
//   Callable<void()>(this, &Door::Open) == Callable<void()>(this, &Door::Open)   // same registration
//   Callable<void()>(&Reload)                                                     // a free function
//   Callable<void(float)> step = [&](float v) { ... };   // a lambda: a fresh identity, shared by copies
//
// A lambda (or any other functor) is copied into the callable and gets its own identity there, so keep
// the Callable to remove it later. A callable bound to an engine object checks before every call that
// the object still lives and throws MissingTargetError when it does not: the queues then treat it like
// any failing callback (logged, and dropped where the queue drops failures).
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/scene/Object.h"

namespace kit {

class MissingTargetError : public engine::MissingReferenceError {
public:
    using engine::MissingReferenceError::MissingReferenceError;
};

// What makes two callables the same: the bound object (or the owned functor), the function, its type.
struct CallableId {
    const void* target = nullptr;
    std::array<std::uintptr_t, 2> function{};
    const std::type_info* type = nullptr;

    bool empty() const { return type == nullptr; }
    std::size_t Hash() const;
    friend bool operator==(const CallableId& a, const CallableId& b) {
        return a.target == b.target && a.function == b.function &&
               (a.type == b.type || (a.type && b.type && *a.type == *b.type));
    }
};

struct CallableIdHash {
    std::size_t operator()(const CallableId& id) const { return id.Hash(); }
};

namespace detail {

// The part of a callable that does not depend on its signature.
class CallableBase {
public:
    CallableId id() const { return {object_, function_, type_}; }
    explicit operator bool() const { return type_ != nullptr; }
    bool empty() const { return type_ == nullptr; }
    // "<bound object's type>.<function>()", as log lines show a callback; the object part is empty
    // for free functions and functors.
    std::string Describe() const;
    // False once the engine object it is bound to has been destroyed; true for everything else.
    bool TargetAlive() const { return !checkLiveness_ || liveness_.GetObject() != nullptr; }

    friend bool operator==(const CallableBase& a, const CallableBase& b) { return a.id() == b.id(); }

protected:
    enum class Kind : std::uint8_t { None, Free, Member, Functor };

    [[noreturn]] void ThrowTargetDead() const;
    [[noreturn]] static void ThrowEmpty();

    void* object_ = nullptr;
    std::array<std::uintptr_t, 2> function_{};
    const std::type_info* type_ = nullptr;        // the function pointer's or functor's type
    const std::type_info* targetType_ = nullptr;  // the bound object's class
    std::shared_ptr<void> functor_;
    engine::RefBase liveness_;
    bool checkLiveness_ = false;
    Kind kind_ = Kind::None;
};

}  // namespace detail

template <class Signature>
class Callable;

template <class R, class... A>
class Callable<R(A...)> : public detail::CallableBase {
public:
    using Signature = R(A...);

    Callable() = default;
    Callable(std::nullptr_t) {}

    Callable(R (*fn)(A...)) {
        if (!fn) return;
        kind_ = Kind::Free;
        type_ = &typeid(fn);
        std::memcpy(function_.data(), &fn, sizeof fn);
        invoke_ = &CallFree;
    }

    template <class C, class M>
        requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, C*, A...>
    Callable(C* object, M method) {
        static_assert(sizeof(M) <= sizeof(function_), "member function pointer larger than expected");
        if (!object || !method) return;
        kind_ = Kind::Member;
        object_ = const_cast<void*>(static_cast<const void*>(object));
        std::memcpy(function_.data(), &method, sizeof method);
        type_ = &typeid(M);
        targetType_ = &typeid(*object);
        if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<C>>) {
            liveness_.Set(object);
            checkLiveness_ = true;
        }
        invoke_ = &CallMember<C, M>;
    }

    template <class F>
        requires(!std::is_base_of_v<detail::CallableBase, std::decay_t<F>> && !std::is_pointer_v<std::decay_t<F>> &&
                 !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_v<std::decay_t<F>&, A...>)
    Callable(F&& functor) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const Fn&>) {
            if (!static_cast<bool>(functor)) return;  // an empty std::function stays an empty callable
        }
        auto owned = std::make_shared<Fn>(std::forward<F>(functor));
        object_ = owned.get();
        functor_ = std::move(owned);
        kind_ = Kind::Functor;
        type_ = &typeid(Fn);
        invoke_ = &CallFunctor<Fn>;
    }

    R operator()(A... args) const {
        if (!invoke_) ThrowEmpty();
        return invoke_(*this, std::forward<A>(args)...);
    }

    void Reset() { *this = Callable(); }

private:
    using Invoker = R (*)(const Callable&, A...);

    static R CallFree(const Callable& self, A... args) {
        R (*fn)(A...);
        std::memcpy(&fn, self.function_.data(), sizeof fn);
        return fn(std::forward<A>(args)...);
    }

    template <class C, class M>
    static R CallMember(const Callable& self, A... args) {
        if (self.checkLiveness_ && !self.liveness_.GetObject()) self.ThrowTargetDead();
        M method;
        std::memcpy(&method, self.function_.data(), sizeof method);
        if constexpr (std::is_void_v<R>) {
            std::invoke(method, static_cast<C*>(self.object_), std::forward<A>(args)...);
        } else {
            return std::invoke(method, static_cast<C*>(self.object_), std::forward<A>(args)...);
        }
    }

    template <class Fn>
    static R CallFunctor(const Callable& self, A... args) {
        if constexpr (std::is_void_v<R>) {
            std::invoke(*static_cast<Fn*>(self.object_), std::forward<A>(args)...);
        } else {
            return std::invoke(*static_cast<Fn*>(self.object_), std::forward<A>(args)...);
        }
    }

    Invoker invoke_ = nullptr;
};

// The signature of a plain function type, a function pointer or a functor with one call operator.
template <class F>
struct CallableTraits : CallableTraits<decltype(&std::decay_t<F>::operator())> {};
template <class R, class... A>
struct CallableTraits<R(A...)> {
    using Signature = R(A...);
};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> : CallableTraits<R(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> : CallableTraits<R(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> : CallableTraits<R(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> : CallableTraits<R(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : CallableTraits<R(A...)> {};
template <class Sig>
struct CallableTraits<Callable<Sig>> : CallableTraits<Sig> {};

// Wraps whatever is given into the Callable of its own signature (a Callable stays itself).
template <class F>
auto MakeCallable(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_base_of_v<detail::CallableBase, Fn>) {
        return Fn(std::forward<F>(f));
    } else {
        return Callable<typename CallableTraits<Fn>::Signature>(std::forward<F>(f));
    }
}
template <class C, class M>
    requires std::is_member_function_pointer_v<M>
auto MakeCallable(C* object, M method) {
    return Callable<typename CallableTraits<M>::Signature>(object, method);
}

}  // namespace kit
