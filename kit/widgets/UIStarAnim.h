#pragma once
// Reveals rated stars one after another: each lit star's animation plays `timeOffset` seconds after the
// previous one, with the sound `soundFX` `soundDelay` seconds after its star. Delays are counted in
// frames at a fixed 60 frames a second through KAsync, keyed by the star, so a new SetStar replaces
// what an earlier one scheduled.
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "kit/update/KId.h"

namespace kit {

class UIStarAnim final : public engine::Component {
    ENGINE_TYPE(UIStarAnim)
public:
    float timeOffset = 0.0f;
    float soundDelay = 0.5f;
    std::string soundFX = "star";
    std::vector<engine::Ref<engine::Animation>> stars;
    std::vector<engine::Ref<engine::Image>> activeStars;  // one per star

    void SetStar(int value);
    void Play2() { SetStar(2); }
    void Play3() { SetStar(3); }

    static constexpr int FRAMES_PER_SECOND = 60;

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("timeOffset", timeOffset);
        v("soundDelay", soundDelay);
        v("soundFX", soundFX);
        v("stars", stars);
        v("activeStars", activeStars);
    }
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("SetStar", &UIStarAnim::SetStar);
        m.Add("Play2", &UIStarAnim::Play2);
        m.Add("Play3", &UIStarAnim::Play3);
    }

private:
    KId SoundKey(size_t index, engine::Image* image) const;
};

}  // namespace kit
