#pragma once
// A small keyed state machine. The caller builds the states and the table of them; the machine
// initialises them together, enters one at a time (finishing the previous one first), forwards the
// owner's per-tick Update to the current state, and releases everything on request.
//
//   SimpleStateMachine<Mode>::StateSet states{{Mode::Idle, &idle}, {Mode::Run, &run}};
//   machine.Init(&states, this, {});
//   machine.ChangeState(Mode::Idle);
//   ... in Update(): machine.Update();
//
// The machine refers to the table, the states and the owner component without owning them;
// Release empties the table it was given. States may outlive the machine: their change requests then
// do nothing.
#include <any>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "util/fsm/KeyText.h"
#include "util/fsm/SimpleState.h"

namespace util {

template <class TKey>
class SimpleStateMachine {
public:
    using State = SimpleState<TKey>;
    // Enumerated in key order; an entry may hold no state (nullptr).
    using StateSet = std::map<TKey, State*>;

    SimpleStateMachine() = default;
    SimpleStateMachine(const SimpleStateMachine&) = delete;
    SimpleStateMachine& operator=(const SimpleStateMachine&) = delete;
    virtual ~SimpleStateMachine() = default;

    bool IsInited() const { return _isInited; }
    virtual State* CurrentState() const { return _currentState; }
    // The default key while no state is current.
    virtual TKey CurrentStateKey() const { return _currentState ? _currentState->StateKey() : TKey{}; }

    // Takes the states and initialises each (an existing owner component is required for their
    // routines). No state is entered yet.
    virtual void Init(StateSet* stateSet, engine::Component* routineOwner, std::any initParam) {
        Release();
        if (!stateSet) {
            engine::Debug::LogError("[SimpleFSM.SimpleStateMachine.Init] 사용할 상태가 하나도 없습니다.");
            return;
        }
        if (!engine::IsAlive(routineOwner)) {
            engine::Debug::LogError(
                "[SimpleFSM.SimpleStateMachine.Init] coroutineOwner 가 없습니다. 상태 내부에서 코루틴을 사용하지 못할 수 "
                "있습니다.");
            return;
        }
        _routineOwner = routineOwner;
        _stateSet = stateSet;
        // A state may outlive this machine; its requests then find the machine gone and do nothing.
        std::weak_ptr<bool> alive = _alive;
        for (auto& [key, state] : *_stateSet) {
            if (!state) continue;
            state->Init(routineOwner,
                        [this, alive](TKey next, std::any param) {
                            if (!alive.expired()) ChangeState(std::move(next), std::move(param));
                        },
                        initParam);
        }
        _isInited = true;
    }

    virtual void Update() {
        if (_currentState) _currentState->Update();
    }

    // Drops the current state without finishing it, releases every state and empties the table.
    virtual void Release() {
        _isInited = false;
        _currentState = nullptr;
        _routineOwner = nullptr;
        if (!_stateSet) return;
        StateSet* stateSet = _stateSet;
        for (auto& [key, state] : *stateSet)
            if (state) state->Release();
        stateSet->clear();
        _stateSet = nullptr;
    }

    // Finishes the current state and starts the one stored under key; changing to the current state
    // restarts it. A change asked for from inside a Finish or Start hook runs at once, nested.
    virtual void ChangeState(TKey key, std::any param = {}) {
        if (!_stateSet) {
            engine::Debug::LogError("[SimpleFSM.SimpleStateMachine.ChangeState] 사용할 상태가 하나도 없습니다.");
            return;
        }
        auto found = _stateSet->find(key);
        if (found == _stateSet->end()) {
            engine::Debug::LogError("[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 수 없습니다. 변경할 상태: " +
                                    KeyText(key));
            return;
        }
        State* next = found->second;
        if (!next) {
            engine::Debug::LogError("[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태가 정상이 아닙니다. 변경할 상태: " +
                                    KeyText(key));
            return;
        }
        TKey previousKey{};
        if (_currentState) {
            previousKey = _currentState->StateKey();
            _currentState->Finish(next->StateKey());
        }
        _currentState = next;
        next->Start(previousKey, std::move(param));
    }

protected:
    bool _isInited = false;
    engine::Ref<engine::Component> _routineOwner;
    StateSet* _stateSet = nullptr;
    State* _currentState = nullptr;

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace util
