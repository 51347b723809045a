#pragma once
// A name-keyed publish/subscribe service. Listeners register under an event name with zero to three
// parameters; a dispatch by name with the same number of arguments calls them in registration order.
//
//   KEvent::AddListener("Score", Callable<void(int)>(this, &Hud::OnScore));
//   KEvent::Dispatch("Score", 120);
//   KEventExtension::AddListener(view, "KView.Show", onShow);   // scoped to an IKEventSource owner
//
// Arguments are matched at the call, not at compile time: a listener of arity n receives whatever n
// values the dispatch carries (string literals travel as std::string), and one whose parameter types
// cannot take them fails with KEventArgumentError like any failing listener: a warning with the error,
// and the rest of that dispatch skipped. Listeners take their parameters by value or const reference.
//
// A dispatch requested while the same dispatcher is dispatching is postponed: it waits, through
// KAsync::WaitUntil, for the dispatcher to be idle and then runs with the listeners and values captured
// when it was requested. Without a KSystem driving KAsync it never runs.
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/update/Callable.h"
#include "kit/update/TypeName.h"

namespace kit {

// Marks objects that may own a dispatcher of their own. Each source has its own identity (a copy is a
// new source); its dispatcher is forgotten when it is destroyed (a dispatch running on it still finishes).
class IKEventSource {
public:
    IKEventSource();
    IKEventSource(const IKEventSource&);
    IKEventSource& operator=(const IKEventSource&) { return *this; }
    virtual ~IKEventSource();
    std::uint64_t eventSourceId() const { return eventSourceId_; }

private:
    std::uint64_t eventSourceId_;
};

// A listener whose parameter types do not take the dispatched values.
class KEventArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KEvent {
public:
    class Dispatcher : public std::enable_shared_from_this<Dispatcher> {
    public:
        static constexpr int MAX_PARAMS = 3;
        // Postponed dispatches not yet run (log lines only).
        int delayCount = 0;

        Dispatcher() = default;
        Dispatcher(const Dispatcher&) = delete;
        Dispatcher& operator=(const Dispatcher&) = delete;
        ~Dispatcher();

        // Registers under (eventName, arity). A handler registered before moves to the end of the order.
        template <class F>
        void AddListener(const std::string& eventName, F&& handler) {
            Add(eventName, MakeCallable(std::forward<F>(handler)));
        }
        template <class C, class M>
            requires std::is_member_function_pointer_v<M>
        void AddListener(const std::string& eventName, C* object, M method) {
            Add(eventName, MakeCallable(object, method));
        }
        void AddListeners(const std::vector<std::pair<std::string, Callable<void()>>>& pairs);

        template <class F>
        void RemoveListener(const std::string& eventName, F&& handler) {
            Remove(eventName, MakeCallable(std::forward<F>(handler)));
        }
        template <class C, class M>
            requires std::is_member_function_pointer_v<M>
        void RemoveListener(const std::string& eventName, C* object, M method) {
            Remove(eventName, MakeCallable(object, method));
        }
        void RemoveListeners(const std::vector<std::pair<std::string, Callable<void()>>>& pairs);

        template <class... P>
        void Dispatch(const std::string& eventName, P&&... args) {
            static_assert(sizeof...(P) <= MAX_PARAMS, "an event carries at most three values");
            DispatchArity(eventName, sizeof...(P), Values{Box(std::forward<P>(args))...});
        }

        // Empties the four lists of the name; the name itself stays known.
        void Clear(const std::string& eventName);
        // Forgets every event name and leaves the dispatching state.
        void Reset();

        bool dispatching() const { return dispatching_; }
        bool HasEvent(const std::string& eventName) const { return map_.count(eventName) != 0; }
        std::size_t ListenerCount(const std::string& eventName, int arity) const;

    private:
        using Values = std::array<std::any, MAX_PARAMS>;
        using Invoker = void (*)(const void* callable, const Values& values);
        struct Listener {
            CallableId id;
            std::shared_ptr<const void> callable;  // the typed Callable
            Invoker invoke;
        };
        using List = std::vector<Listener>;
        using ListPtr = std::shared_ptr<List>;  // shared with running dispatches, copied before a change

        template <class P>
        static std::any Box(P&& value) {
            using D = std::decay_t<P>;
            if constexpr (std::is_array_v<std::remove_reference_t<P>> && std::is_same_v<D, const char*>) {
                return std::string(value);
            } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
                return std::string(value ? value : "");
            } else {
                return std::any(std::forward<P>(value));
            }
        }

        template <class T>
        static const std::remove_cvref_t<T>& Unbox(const std::any& value, std::size_t index) {
            using U = std::remove_cvref_t<T>;
            static_assert(!std::is_lvalue_reference_v<T> || std::is_const_v<std::remove_reference_t<T>>,
                          "listeners take their parameters by value or const reference");
            if (const U* typed = std::any_cast<U>(&value)) return *typed;
            throw KEventArgumentError("KEvent listener expects " + TypeNameOf<U>() + " as parameter " +
                                      std::to_string(index + 1) + " but the dispatch carries " +
                                      (value.has_value() ? TypeNameOf(value.type()) : std::string("nothing")));
        }

        template <class... Args, std::size_t... I>
        static void InvokeWith(const Callable<void(Args...)>& callable, const Values& values,
                               std::index_sequence<I...>) {
            callable(Unbox<Args>(values[I], I)...);
        }

        template <class... Args>
        static void Invoke(const void* callable, const Values& values) {
            InvokeWith(*static_cast<const Callable<void(Args...)>*>(callable), values,
                       std::index_sequence_for<Args...>{});
        }

        template <class R, class... Args>
        void Add(const std::string& eventName, const Callable<R(Args...)>& handler) {
            static_assert(std::is_void_v<R>, "listeners return nothing");
            static_assert(sizeof...(Args) <= MAX_PARAMS, "listeners take at most three parameters");
            if (!handler) return;
            AddEntry(eventName, sizeof...(Args),
                     Listener{handler.id(), std::make_shared<const Callable<void(Args...)>>(handler), &Invoke<Args...>});
        }
        template <class R, class... Args>
        void Remove(const std::string& eventName, const Callable<R(Args...)>& handler) {
            if (handler) RemoveEntry(eventName, sizeof...(Args), handler.id());
        }

        void AddEntry(const std::string& eventName, std::size_t arity, Listener listener);
        void RemoveEntry(const std::string& eventName, std::size_t arity, const CallableId& id);
        void DispatchArity(const std::string& eventName, std::size_t arity, Values values);
        // Runs a snapshot now, or postpones it while this dispatcher is already dispatching.
        void TryDispatch(const ListPtr& snapshot, const Values& values);

        std::unordered_map<std::string, std::array<ListPtr, MAX_PARAMS + 1>> map_;
        bool dispatching_ = false;
        std::vector<Callable<bool()>> pending_;  // the waits of postponed dispatches
    };

    // The process-wide dispatcher.
    static Dispatcher& global();
    // The owner's dispatcher; when it has none, a new one when autoNew, else null.
    static Dispatcher* Get(const IKEventSource& owner, bool autoNew = true);

    template <class F>
    static void AddListener(const std::string& eventName, F&& handler) {
        global().AddListener(eventName, std::forward<F>(handler));
    }
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    static void AddListener(const std::string& eventName, C* object, M method) {
        global().AddListener(eventName, object, method);
    }
    static void AddListeners(const std::vector<std::pair<std::string, Callable<void()>>>& pairs) {
        global().AddListeners(pairs);
    }
    template <class F>
    static void RemoveListener(const std::string& eventName, F&& handler) {
        global().RemoveListener(eventName, std::forward<F>(handler));
    }
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    static void RemoveListener(const std::string& eventName, C* object, M method) {
        global().RemoveListener(eventName, object, method);
    }
    static void RemoveListeners(const std::vector<std::pair<std::string, Callable<void()>>>& pairs) {
        global().RemoveListeners(pairs);
    }
    template <class... P>
    static void Dispatch(const std::string& eventName, P&&... args) {
        global().Dispatch(eventName, std::forward<P>(args)...);
    }
    static void Clear(const std::string& eventName) { global().Clear(eventName); }
    static void Reset() { global().Reset(); }

private:
    friend class IKEventSource;
    static void Forget(std::uint64_t eventSourceId);
};

// The dispatcher operations scoped to an owner; each one makes the owner's dispatcher when missing.
class KEventExtension {
public:
    template <class F>
    static void AddListener(const IKEventSource& owner, const std::string& eventName, F&& handler) {
        KEvent::Get(owner)->AddListener(eventName, std::forward<F>(handler));
    }
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    static void AddListener(const IKEventSource& owner, const std::string& eventName, C* object, M method) {
        KEvent::Get(owner)->AddListener(eventName, object, method);
    }
    static void AddListeners(const IKEventSource& owner,
                             const std::vector<std::pair<std::string, Callable<void()>>>& pairs) {
        KEvent::Get(owner)->AddListeners(pairs);
    }
    template <class F>
    static void RemoveListener(const IKEventSource& owner, const std::string& eventName, F&& handler) {
        KEvent::Get(owner)->RemoveListener(eventName, std::forward<F>(handler));
    }
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    static void RemoveListener(const IKEventSource& owner, const std::string& eventName, C* object, M method) {
        KEvent::Get(owner)->RemoveListener(eventName, object, method);
    }
    static void RemoveListeners(const IKEventSource& owner,
                                const std::vector<std::pair<std::string, Callable<void()>>>& pairs) {
        KEvent::Get(owner)->RemoveListeners(pairs);
    }
    template <class... P>
    static void Dispatch(const IKEventSource& owner, const std::string& eventName, P&&... args) {
        KEvent::Get(owner)->Dispatch(eventName, std::forward<P>(args)...);
    }
    static void Clear(const IKEventSource& owner, const std::string& eventName) { KEvent::Get(owner)->Clear(eventName); }
    static void Reset(const IKEventSource& owner) { KEvent::Get(owner)->Reset(); }
};

}  // namespace kit
