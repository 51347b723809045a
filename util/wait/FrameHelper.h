#pragma once
// A frames-per-second meter. Init creates a scene-independent meter object ("[FrameHelper]") that
// measures every frame on the unscaled clock: the rate of the last frame, the lowest and highest seen,
// and optionally a moving average over a window of frames. Listeners hear of the average each time it
// has moved by a whole frame per second since they last heard. While Visible, the meter writes its
// three lines on the engine overlay; the headless host only measures.
//
//   FrameHelper::Init(true, 30);
//   int token = FrameHelper::AddOnChangeFrameListener([](float avg) { ... });
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace util {

class FrameHelper {
public:
    using Listener = std::function<void(float)>;

    // Stores the settings and, when there is no meter yet, creates it. The averaging window is built
    // when a meter starts, so later settings apply to the next meter.
    static void Init(bool useAvg = false, int avgCount = 10);
    // Starts the minimum and maximum afresh: FPS 0, MaxFPS 0, MinFPS 300.
    static void Clear();

    // Returns a token for RemoveOnChangeFrameListener.
    static int AddOnChangeFrameListener(Listener listener);
    static void RemoveOnChangeFrameListener(int token);
    static void RemoveallOnChangeFrameListeners();

    static bool Visible;
    static float FPS() { return _fps; }
    static float MinFPS() { return _minFps; }
    static float MaxFPS() { return _maxFps; }
    static float AvgFPS() { return _avgFps; }
    static float OldAvgFPS() { return _oldAvgFps; }
    static bool ValidAvgFPS() { return _validAvgFps; }

    // The meter (on the "[FrameHelper]" object).
    class _Comp final : public engine::Component {
        ENGINE_TYPE(_Comp)
    public:
        void Start() override;
        void Update() override;
        void LateUpdate() override;

    private:
        void Draw() const;

        float _temp = 0.0f;
        bool _useAvg = false;
        std::vector<float> _avgFpsList;
        int _avgIndex = 0;
        float _sumFps = 0.0f;
    };

private:
    static void ResetFigures();
    static void Notify(float average);

    static engine::Ref<_Comp> _comp;
    static bool _useAvg;
    static int _avgCount;
    static std::vector<std::pair<int, Listener>> _onChangeFrameAction;
    static int _nextListenerToken;
    static float _fps;
    static float _minFps;
    static float _maxFps;
    static float _avgFps;
    static float _oldAvgFps;
    static bool _validAvgFps;
};

}  // namespace util
