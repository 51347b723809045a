/*
 * Resets each star, then schedules the animation and sound of the lit ones through KAsync and
 * cancels what is pending for the others.
 */
#include "kit/widgets/UIStarAnim.h"

#include "kit/audio/KSoundFX.h"
#include "kit/update/KAsync.h"

namespace kit {

// The star's sound is keyed by its image; a star without one by its place in this component.
KId UIStarAnim::SoundKey(size_t index, engine::Image* image) const {
    if (image) return KId(image);
    return KId("UIStarAnim " + std::to_string(GetInstanceID()) + " star " + std::to_string(index));
}

void UIStarAnim::SetStar(int value) {
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::Animation* star = stars[i].get();
        // activeStars may be shorter than stars; a star beyond its end has no image to switch.
        engine::Image* image = i < activeStars.size() ? activeStars[i].get() : nullptr;
        const bool lit = static_cast<int>(i) < value;
        if (star) {
            // Back to the first frame of its animation.
            star->Rewind();
            star->Play();
            star->Sample();
            star->Stop();
        }
        if (image) image->SetEnabled(lit);
        if (lit) {
            // With timeOffset 0.25 the star at index 2 waits 0.25 * 2 * 60 = 30 frames, and a
            // soundDelay of 0.5 puts its sound at frame 60.
            const int delay = static_cast<int>(timeOffset * static_cast<float>(i) * FRAMES_PER_SECOND);
            if (star) {
                const engine::Ref<engine::Animation> handle(star);
                KAsync::DelayCall([handle] {
                    // The star may be gone by the time the delay ends.
                    if (handle) handle->Play();
                }, delay, KId(star));
            }
            if (!soundFX.empty()) {
                // The copied name lets the call run without this component.
                const std::string sound = soundFX;
                KAsync::DelayCall([sound] { KSoundFX::Play(sound); },
                                  delay + static_cast<int>(soundDelay * FRAMES_PER_SECOND), SoundKey(i, image));
            }
        } else {
            if (star) KAsync::Kill(KId(star));
            KAsync::Kill(SoundKey(i, image));
        }
    }
}

}  // namespace kit
