#pragma once
// Counts a whole number up or down on a text over a duration, one value a frame.
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "kit/widgets/TextTarget.h"

namespace kit {

class UITextCount final : public engine::Component {
    ENGINE_TYPE(UITextCount)
public:
    engine::Ref<engine::Component> textWrapper;  // a component with a writable text

    // Restarts the count: from `from` to `to` over `duration` seconds of scaled time (0 or less: at once).
    void StartCount(int from, int to, float duration = 1.0f);
    void SetText(std::string v);

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("textWrapper", textWrapper);
    }
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("SetText", &UITextCount::SetText);
    }

private:
    engine::Routine CountRoutine(int from, int to, float duration);
    TextTarget text_;
};

}  // namespace kit
