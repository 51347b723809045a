#pragma once
// Operations callable by name (animation events, scene-bound event lists).
//
//   void Methods(MethodTable& m) override {
//       Base::Methods(m);
//       m.Add("Unlock", &UnlockZone::Unlock);
//       m.Add("SetSpeed", &Mover::SetSpeed);     // one argument: bool, int, float, string or object
//   }
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;

// The optional argument of a call by name.
struct Argument {
    std::variant<std::monostate, bool, int, float, std::string, RefBase> value;

    bool IsNone() const { return std::holds_alternative<std::monostate>(value); }
    const char* KindName() const;
};

class MethodTable {
public:
    using Invoker = std::function<void(Object& target, const Argument& argument)>;
    struct Entry {
        Invoker invoke;
        int argumentKind;  // index into Argument::value's alternatives
    };

    template <class C>
    void Add(const std::string& name, void (C::*method)()) {
        entries_[name] = {[method](Object& target, const Argument&) { (static_cast<C&>(target).*method)(); }, 0};
    }

    template <class C, class A>
    void Add(const std::string& name, void (C::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        entries_[name] = {[method](Object& target, const Argument& argument) {
                              (static_cast<C&>(target).*method)(Convert<Plain>(argument));
                          },
                          KindOf<Plain>()};
    }

    const Entry* Find(const std::string& name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> Names() const;

private:
    template <class A>
    static int KindOf() {
        if constexpr (std::is_same_v<A, bool>) return 1;
        else if constexpr (std::is_same_v<A, int> || std::is_enum_v<A>) return 2;
        else if constexpr (std::is_same_v<A, float>) return 3;
        else if constexpr (std::is_same_v<A, std::string>) return 4;
        else return 5;
    }

    template <class A>
    static A Convert(const Argument& argument) {
        if constexpr (std::is_same_v<A, bool>) return std::get<bool>(argument.value);
        else if constexpr (std::is_enum_v<A>) return static_cast<A>(std::get<int>(argument.value));
        else if constexpr (std::is_same_v<A, int>) return std::get<int>(argument.value);
        else if constexpr (std::is_same_v<A, float>) return std::get<float>(argument.value);
        else if constexpr (std::is_same_v<A, std::string>) return std::get<std::string>(argument.value);
        else if constexpr (std::is_pointer_v<A>)
            return dynamic_cast<A>(std::get<RefBase>(argument.value).GetObject());
        else if constexpr (IsRef<A>::value)
            return A(dynamic_cast<typename A::element_type*>(std::get<RefBase>(argument.value).GetObject()));
        else static_assert(sizeof(A) == 0, "unsupported argument type for a call by name");
    }

    std::map<std::string, Entry> entries_;
};

// One call of a scene-bound event list.
struct EventCall {
    Ref<Object> target;   // a component, or a scene object for its own operations (SetActive)
    std::string method;
    Argument argument;
};

// An ordered list of calls set in the scene, invoked in order. Targets and operations are checked when
// the scene loads, so an unknown one is an error there.
class EventList {
public:
    std::vector<EventCall> calls;

    void Invoke() const;
    bool empty() const { return calls.empty(); }
};

// Finds the operation `method` on `target` (a component or a scene object); null if there is none.
const MethodTable::Entry* FindMethod(Object& target, const std::string& method);

}  // namespace engine
