/*
 * Runs a coroutine that writes an interpolated whole number to the text each frame until the
 * duration has passed.
 */
#include "kit/widgets/UITextCount.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace kit {

void UITextCount::StartCount(int from, int to, float duration) {
    // Stopping the earlier count first keeps two routines from writing to the same text.
    StopCoroutine("CountRoutine");
    StartCoroutine("CountRoutine", CountRoutine(from, to, duration));
}

engine::Routine UITextCount::CountRoutine(int from, int to, float duration) {
    const float start = engine::Time::time;
    while (true) {
        // A negative duration would never reach the end: it counts as none.
        const float a = duration <= 0.0f ? 1.0f : (engine::Time::time - start) / duration;
        // The clamp stops a late frame from overshooting. From 0 to 10, a quarter of the way gives
        // 2.5, shown as 2.
        const float shown = static_cast<float>(from) + static_cast<float>(to - from) * std::clamp(a, 0.0f, 1.0f);
        SetText(std::to_string(static_cast<int>(shown)));
        if (a >= 1.0f) co_return;
        co_await engine::NextFrame();
    }
}

void UITextCount::SetText(std::string v) { text_.Set(textWrapper.get(), v); }

}  // namespace kit
