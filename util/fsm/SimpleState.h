#pragma once
// A state of a SimpleStateMachine: names itself by a key, hears its lifecycle, asks its machine to
// change state, and runs routines on the scene component its machine lends it.
//
//   class Idle final : public SimpleState<Mode> {
//   public:
//       Mode StateKey() const override { return Mode::Idle; }
//   protected:
//       void _Start(Mode previous, std::any param) override { StartRoutine(Blink()); }
//   };
//
// Parameters are std::any (empty for none). A state belongs to whoever built it; the machine only
// refers to it.
#include <any>
#include <functional>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace util {

template <class TKey>
class SimpleState {
public:
    using ChangeRequest = std::function<void(TKey, std::any)>;

    virtual ~SimpleState() = default;
    virtual TKey StateKey() const = 0;

    // Called by the machine; each releases first, so _Release runs before every _Init.
    void Init(engine::Component* routineOwner, ChangeRequest onChangeState, std::any initParam = {}) {
        Release();
        _routineOwner = routineOwner;
        _onChangeState = std::move(onChangeState);
        _Init(std::move(initParam));
    }
    void Release() {
        _routineOwner = nullptr;
        _onChangeState = nullptr;
        _Release();
    }
    void Start(TKey preStateKey, std::any startParam = {}) { _Start(std::move(preStateKey), std::move(startParam)); }
    void Finish(TKey nextStateKey) { _Finish(std::move(nextStateKey)); }
    void Update() { _Update(); }

protected:
    virtual void _Init(std::any /*initParam*/) {}
    virtual void _Release() {}
    virtual void _Start(TKey /*preStateKey*/, std::any /*startParam*/) {}
    virtual void _Finish(TKey /*nextStateKey*/) {}
    virtual void _Update() {}

    // Asks the machine to change state; nothing while the state is not initialised.
    void ChangeState(TKey key, std::any param = {}) {
        if (_onChangeState) _onChangeState(std::move(key), std::move(param));
    }

    // Routines run on the owner component; without a living owner nothing starts.
    engine::RoutineHandle StartRoutine(engine::Routine routine) {
        if (!_routineOwner) {
            engine::Debug::LogError("[SimpleFSM.SimpleState.StartCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다.");
            return {};
        }
        return _routineOwner->StartCoroutine(std::move(routine));
    }
    // Stops the routine in the handle, starts the new one (or none) and keeps its handle there.
    void SwapRoutine(engine::RoutineHandle& handle, engine::Routine routine) {
        engine::Component* owner = _routineOwner.get();
        if (!owner) {
            engine::Debug::LogError("[SimpleFSM.SimpleState.SwapCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다.");
            return;
        }
        if (handle.IsValid()) owner->StopCoroutine(handle);
        handle = routine.valid() ? owner->StartCoroutine(std::move(routine)) : engine::RoutineHandle();
    }
    void StopRoutine(const engine::RoutineHandle& handle) {
        if (handle.IsValid() && _routineOwner) _routineOwner->StopCoroutine(handle);
    }
    void ReleaseRoutine(engine::RoutineHandle& handle) {
        StopRoutine(handle);
        handle = {};
    }

    engine::Ref<engine::Component> _routineOwner;
    ChangeRequest _onChangeState;
};

}  // namespace util
