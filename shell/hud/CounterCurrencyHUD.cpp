/*
 * Connects the coin display to its counter's change events and plays the haptic tick.
 */
#include "shell/hud/CounterCurrencyHUD.h"

#include "engine/ui/Haptics.h"

namespace shell {

void CounterCurrencyHUD::PlayHaptic() { engine::Haptics::Tick(); }

// The counter stores this address, so the callback must stay alive and in place until it is
// unregistered.
void CounterCurrencyHUD::RegistEvent(const ValueChanged& callback) {
    if (_counter) _counter->AddListener(&callback);
}

void CounterCurrencyHUD::UnregistEvent(const ValueChanged& callback) {
    if (_counter) _counter->RemoveListener(&callback);
}

}  // namespace shell
