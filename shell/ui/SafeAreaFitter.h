#pragma once
// Keeps an element's anchors on the screen's safe area (the part clear of notches and rounded corners).
// An inner fitter spans the safe area on the chosen edges; an outer one covers the strips outside them.
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace shell {

class SafeAreaFitter : public engine::Component {
    ENGINE_TYPE(SafeAreaFitter)
public:
    // Which edges follow the safe area (a bit set).
    enum AreaType : int { None = 0, Top = 1, Bottom = 2, Vertical = 3, Left = 4, Right = 8, Horizontal = 12 };

    struct Anchors {
        engine::Vector2 min;
        engine::Vector2 max;
    };
    // The anchors for a safe area given as screen fractions: left L, right R, bottom B, top T.
    static Anchors AnchorsFor(bool isOuter, int type, float L, float R, float B, float T);

    bool isOuter = false;
    int type = Vertical;
    engine::Rect lastSafeArea;  // the safe area applied last; zero at first

    void Awake() override;
    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    // Applies the screen's safe area when it is not the one applied last.
    void Refresh();
};

}  // namespace shell
