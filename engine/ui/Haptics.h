#pragma once
// Haptic feedback: the short tick a phone gives when something lands on screen. The desktop has no
// vibration motor, so a tick does nothing but count; tests and the gallery read the count to see that
// a tick was asked for.
namespace engine {

class Haptics {
public:
    // One light tick.
    static void Tick();
    // Ticks asked for since the start (or the last ResetCount).
    static int TickCount();
    static void ResetCount();
};

}  // namespace engine
