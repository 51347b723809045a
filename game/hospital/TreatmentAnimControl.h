#pragma once
// What the doctor's and the hired nurse's treatment animations share: the choice of the treatment state
// by illness, the pill's arc flight to the bed, the bed's needle, and the treatment props. The two
// subclasses differ in where they read the bed and the illness, and in the sounds they play.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace game {

class TreatmentAnimControl : public engine::Component {
public:
    // The pill flies for this many seconds times `_animSpeedMultiplier`.
    static constexpr float PILL_FLIGHT_TIME = 0.95f;
    static constexpr float PILL_ARC_HEIGHT = 10.0f;
    static constexpr float PILL_MID_SCALE = 3.0f;
    static constexpr float PILL_HIDDEN_TIME = 0.5f;
    static constexpr const char* BASIC_INDEX_PARAM = "basicTreatmentIndex";
    static constexpr const char* FINISHED_TRIGGER = "treatmentFinished";
    static constexpr const char* NEEDLE_STATE = "Inject";

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

    // Hides every treatment prop.
    void CancelTreatment();
    // Animation-event helpers for the clips: our controllers cannot switch objects on by curves, so a
    // clip shows the prop it uses (an index into `_treatmentObjects`) through an event.
    void ShowTreatmentObject(int index);
    void HideTreatmentObject(int index);

    // The prop's flight to the treated bed: an arc 10 m high, swelling to 3x halfway, hidden on landing and
    // put back (still hidden) half a second later.
    engine::Routine JumpToPatient(engine::Ref<engine::Transform> obj);

    engine::Animator* Anim() const { return _anim.get(); }
    engine::Transform* Pill() const { return _pill.get(); }
    float AnimSpeedMultiplier() const { return _animSpeedMultiplier; }

    // The bed being treated (its transform) and its patient's illness, from the treating character.
    virtual engine::Transform* TreatedBed() const = 0;
    virtual std::string TreatedIllness() const = 0;

protected:
    // The bed's needle plays "Inject"; false (logged) when there is no bed or needle.
    bool InjectNeedle();
    // Starts the pill's flight; false (logged) when there is no pill or no bed to fly to.
    bool ThrowPill();
    // The treatment for `illness`, or none for an illness outside the table; draws the basic variant and
    // puts the pill back for the pill treatment, as both treating characters do.
    std::string_view PrepareTreatment(std::string_view illness);
    // Immediate switch to `state` on layer 0.
    void EnterTreatmentState(std::string_view state);
    std::string Where() const;

    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::Transform> _pill;
    float _animSpeedMultiplier = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> _treatmentObjects;
};

}  // namespace game
