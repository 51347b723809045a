#pragma once
// Drives several visual properties from one progress value in [0, 1]: an image's fill, a graphic's
// alpha, a number written as text, a position sliding along the parent and an anchored size. `mode`
// selects the bindings; a binding without its target does nothing.
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "kit/widgets/TextTarget.h"

namespace kit {

class UIProgress final : public engine::Component {
    ENGINE_TYPE(UIProgress)
public:
    enum Mode { ImageFill = 1, Alpha = 2, Text = 4, AnchoredPosition = 8, AnchoredSize = 16 };

    struct BaseBinding {
        virtual ~BaseBinding() = default;
        virtual void Refresh(float p) = 0;
    };

    struct ImageFillBinding : BaseBinding {
        engine::Ref<engine::Image> target;
        void Refresh(float p) override;
        void Fields(engine::FieldVisitor& v) { v("target", target); }
    };

    struct AlphaBinding : BaseBinding {
        engine::Ref<engine::Graphic> target;
        void Refresh(float p) override;
        void Fields(engine::FieldVisitor& v) { v("target", target); }
    };

    // Writes format applied to min + (max - min) * p; the default pattern has group separators, at most
    // two decimals and no forced digits (0 writes an empty text, 0.5 writes ".5").
    struct TextBinding : BaseBinding {
        engine::Ref<engine::Component> target;
        std::string format = "{0:#,###.##}";
        float min = 0.0f;
        float max = 100.0f;
        void Refresh(float p) override;
        void Fields(engine::FieldVisitor& v) {
            v("target", target);
            v("format", format);
            v("min", min);
            v("max", max);
        }

    private:
        TextTarget text_;
    };

    // Slides the target along its parent: with the default padding, lower anchors at 0 and a centred
    // pivot, from touching the parent's start edge (p = 0) to touching its far edge (p = 1).
    struct AnchoredPositionBinding : BaseBinding {
        engine::Ref<engine::RectTransform> target;
        bool isHorz = false;
        engine::Vector2 padding{0.5f, 0.5f};
        void Refresh(float p) override;
        void Fields(engine::FieldVisitor& v) {
            v("target", target);
            v("isHorz", isHorz);
            v("padding", padding);
        }
    };

    // The upper anchor's x (horizontal) or y (vertical) = p.
    struct AnchoredSizeBinding : BaseBinding {
        engine::Ref<engine::RectTransform> target;
        bool isHorz = false;
        void Refresh(float p) override;
        void Fields(engine::FieldVisitor& v) {
            v("target", target);
            v("isHorz", isHorz);
        }
    };

    int mode = 0;
    ImageFillBinding imageFill;
    AlphaBinding alpha;
    TextBinding text;
    AnchoredPositionBinding anchoredPos;
    AnchoredSizeBinding anchorSize;
    float progress = 0.0f;
    std::vector<BaseBinding*> list;  // the active bindings, rebuilt at creation

    // Limits v to [0, 1]; a change below 0.001 is ignored.
    void SetProgress(float v);
    void Refresh();

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("SetProgress", &UIProgress::SetProgress);
        m.Add("Refresh", &UIProgress::Refresh);
    }
};

}  // namespace kit
